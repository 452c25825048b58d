/*
 * Builds the picker's pointers from embedded pictures; the crosshair cursor and the picture shown
 * after a pick share one image.
 */
#include "gui/PickerCursor.h"

namespace velquin::gui {

QCursor pickerCursor() {
    return QCursor(QPixmap(QStringLiteral(":/mainwindow/picker_cursor.png")), 12, 4);
}

QCursor pickerCrosshairCursor() {
    return QCursor(pickerCrosshairPixmap(), 15, 15);
}

QPixmap pickerCrosshairPixmap() {
    return QPixmap(QStringLiteral(":/mainwindow/picker_crosshair.png"));
}

}  // namespace velquin::gui
