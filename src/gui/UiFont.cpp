#include "gui/UiFont.h"

#include <QApplication>
#include <QStringList>

namespace velquin::gui {

QFont uiFont(const QFont& base) {
    QFont font = base;
#ifdef _WIN32
    // Windows' own faces: Arial Narrow (where Office put it) or Arial for Latin and digits, Microsoft YaHei
    // or SimSun for Chinese; WenQuanYi Micro Hei where the system has neither (Wine).
    font.setFamilies({QStringLiteral("Arial Narrow"), QStringLiteral("Arial"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
#else
    // Liberation Sans Narrow (fonts-liberation) for Latin and digits; the first CJK face installed for
    // the rest: WenQuanYi Micro Hei, or Noto Sans CJK where that is the one present.
    font.setFamilies({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
#endif
    font.setPixelSize(kUiFontPixelSize);
    return font;
}

void applyUiFont() {
    QApplication::setFont(uiFont(QApplication::font()));
}

}  // namespace velquin::gui
