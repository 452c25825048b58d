#include "desktop/UiFaces.h"

namespace velquin::desktop {

// Liberation Sans Narrow (fonts-liberation) for Latin and digits; the first CJK face installed for the
// rest: WenQuanYi Micro Hei, or Noto Sans CJK where that is the one present.
QStringList uiFontFamilies() {
    return {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("Noto Sans CJK SC")};
}

}  // namespace velquin::desktop
