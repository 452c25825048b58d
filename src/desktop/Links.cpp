#include "desktop/Links.h"

#include <QDesktopServices>
#include <QUrl>

namespace velquin::desktop {

namespace {
std::function<bool(const QString&)>& openHook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}
}  // namespace

bool Links::open(const QString& url) {
    if (openHook()) return openHook()(url);
    return QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}

void Links::setOpenHook(std::function<bool(const QString&)> hook) {
    openHook() = std::move(hook);
}

}  // namespace velquin::desktop
