#pragma once
#include <QCursor>

namespace velquin::gui {

// The window picker's normal pointer: 32x32, hot spot at (12, 4).
QCursor pickerCursor();

}  // namespace velquin::gui
