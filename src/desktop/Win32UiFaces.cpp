#include "desktop/UiFaces.h"

namespace velquin::desktop {

// Windows' own faces: Arial Narrow (where Office put it) or Arial for Latin and digits, Microsoft YaHei or
// SimSun for Chinese; where the system has none of them (Wine), Liberation Sans Narrow, drawn to Arial
// Narrow's measures, and WenQuanYi Micro Hei.
QStringList uiFontFamilies() {
    return {QStringLiteral("Arial Narrow"),           QStringLiteral("Arial"),
            QStringLiteral("Microsoft YaHei"),        QStringLiteral("SimSun"),
            QStringLiteral("Liberation Sans Narrow"), QStringLiteral("WenQuanYi Micro Hei")};
}

}  // namespace velquin::desktop
