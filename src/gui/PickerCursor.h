#pragma once
#include <QCursor>
#include <QPixmap>

namespace velquin::gui {

// The window picker's normal pointer: 32x32, hot spot at (12, 4).
QCursor pickerCursor();
// The pointer while picking: a 32x32 crosshair, hot spot at (15, 15).
QCursor pickerCrosshairCursor();
// The crosshair as the picker's picture after a pick.
QPixmap pickerCrosshairPixmap();

}  // namespace velquin::gui
