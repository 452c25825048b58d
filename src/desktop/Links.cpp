#include "desktop/Links.h"

#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>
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
    const QUrl parsed(url, QUrl::TolerantMode);
    static const QStringList everywhere{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")};
    if (!everywhere.contains(parsed.scheme()) && !hasSchemeHandler(parsed.scheme())) return false;
    return QDesktopServices::openUrl(parsed);
}

bool Links::hasSchemeHandler(const QString& scheme) {
    const QByteArray key = "x-scheme-handler/" + scheme.toLatin1() + '=';
    QStringList files =
        QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, QStringLiteral("mimeapps.list"));
    for (const QString& name : {QStringLiteral("mimeapps.list"), QStringLiteral("mimeinfo.cache")})
        files += QStandardPaths::locateAll(QStandardPaths::ApplicationsLocation, name);
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine(64 * 1024).trimmed();
            if (line.startsWith(key) && line.size() > key.size()) return true;
        }
    }
    return false;
}

void Links::setOpenHook(std::function<bool(const QString&)> hook) {
    openHook() = std::move(hook);
}

}  // namespace velquin::desktop
