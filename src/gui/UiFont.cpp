/*
 * Derives the client's font from a given one, replacing families and pixel size and keeping its
 * other attributes, such as weight.
 */
#include "gui/UiFont.h"

#include <QApplication>

#include "desktop/UiFaces.h"

namespace velquin::gui {

QFont uiFont(const QFont& base) {
    QFont font = base;
    font.setFamilies(desktop::uiFontFamilies());
    font.setPixelSize(kUiFontPixelSize);
    return font;
}

void applyUiFont() {
    QApplication::setFont(uiFont(QApplication::font()));
}

}  // namespace velquin::gui
