#include "desktop/Links.h"

#include <QDesktopServices>
#include <QUrl>

namespace velquin::desktop {

namespace {
std::function<bool(const QString&)>& openHook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}
std::function<bool(const QString&)>& handlerHook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}
}  // namespace

bool Links::open(const QString& url) {
    if (openHook()) return openHook()(url);
    const QUrl parsed(url, QUrl::TolerantMode);
    static const QStringList web{QStringLiteral("http"), QStringLiteral("https")};
    if (web.contains(parsed.scheme())) {
        if (!hasWebBrowser(parsed.scheme())) return false;
    } else if (parsed.scheme() != QStringLiteral("file") && !hasSchemeHandler(parsed.scheme())) {
        return false;
    }
    if (handlerHook()) return handlerHook()(url);
    return QDesktopServices::openUrl(parsed);
}

void Links::setOpenHook(std::function<bool(const QString&)> hook) {
    openHook() = std::move(hook);
}

void Links::setHandlerHook(std::function<bool(const QString&)> hook) {
    handlerHook() = std::move(hook);
}

}  // namespace velquin::desktop
