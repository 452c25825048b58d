// Scheme handlers on Windows: a key of the scheme's name under HKEY_CLASSES_ROOT with a "URL Protocol"
// value, as a messenger registers its own links.
#include <QSettings>

#include "desktop/Links.h"

namespace velquin::desktop {

bool Links::hasSchemeHandler(const QString& scheme) {
    if (scheme.isEmpty()) return false;
    const QSettings key(QStringLiteral("HKEY_CLASSES_ROOT\\") + scheme, QSettings::NativeFormat);
    return key.contains(QStringLiteral("URL Protocol"));
}

}  // namespace velquin::desktop
