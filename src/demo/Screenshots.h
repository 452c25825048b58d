#pragma once
// Pictures of the windows for headless demonstrations: when VELQUIN_SCREENSHOT_DIR names a folder,
// a window is saved there as NAME.png a moment after it asked, and every control of it whose text is cut
// or that reaches past the window gets a line in clipped.txt there; otherwise nothing happens.
#include <QString>
#include <chrono>

class QWidget;

namespace velquin::demo {

void screenshotLater(QWidget* window, const QString& name,
                     std::chrono::milliseconds delay = std::chrono::milliseconds(1500));

}  // namespace velquin::demo
