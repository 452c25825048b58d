#include "desktop/UiFaces.h"

namespace velquin::desktop {

// Windows' own faces: Arial Narrow (where Office put it) or Arial for Latin and digits, Microsoft YaHei or
// SimSun for Chinese. Under Wine the host's faces serve: Liberation Sans Narrow, Arial Narrow's metric twin
// that the Linux client uses too, and WenQuanYi Micro Hei.
QStringList uiFontFamilies() {
    return {QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
            QStringLiteral("Arial"),        QStringLiteral("Microsoft YaHei"),
            QStringLiteral("SimSun"),       QStringLiteral("WenQuanYi Micro Hei")};
}

}  // namespace velquin::desktop
