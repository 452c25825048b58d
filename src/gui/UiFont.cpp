#include "gui/UiFont.h"

#include <QApplication>
#include <QStringList>

namespace velquin::gui {

QFont uiFont(const QFont& base) {
    QFont font = base;
    // Liberation Sans Narrow (fonts-liberation) for Latin and digits; the first CJK face installed for
    // the rest: WenQuanYi Micro Hei, or Noto Sans CJK where that is the one present.
    font.setFamilies({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(kUiFontPixelSize);
    return font;
}

void applyUiFont() {
    QApplication::setFont(uiFont(QApplication::font()));
}

}  // namespace velquin::gui
