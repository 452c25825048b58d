#include "desktop/UiFaces.h"

namespace velquin::desktop {

// Windows' own faces: Arial Narrow (where Office put it) or Arial for Latin and digits, Microsoft YaHei or
// SimSun for Chinese; WenQuanYi Micro Hei where the system has neither (Wine).
QStringList uiFontFamilies() {
    return {QStringLiteral("Arial Narrow"), QStringLiteral("Arial"), QStringLiteral("Microsoft YaHei"),
            QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")};
}

}  // namespace velquin::desktop
