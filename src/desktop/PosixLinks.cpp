// Scheme handlers of the freedesktop desktops: declared by desktop entries, listed in mimeapps.list and
// mimeinfo.cache.
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include "desktop/Links.h"

namespace velquin::desktop {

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

bool Links::hasWebBrowser(const QString& scheme) {
    if (hasSchemeHandler(scheme) || !qEnvironmentVariableIsEmpty("BROWSER")) return true;
    // Debian's alternatives for browsers first, then the programs xdg-open tries by name.
    static const char* const browsers[] = {"x-www-browser",    "www-browser",   "firefox",  "firefox-esr", "chromium",
                                           "chromium-browser", "google-chrome", "epiphany", "konqueror",   "opera"};
    for (const char* name : browsers)
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) return true;
    return false;
}

}  // namespace velquin::desktop
