#pragma once
// Pictures of the windows for headless demonstrations: when VELQUIN_SCREENSHOT_DIR names a folder,
// a window is saved there as NAME.png a moment after it asked; otherwise nothing happens.
#include <QString>
#include <chrono>

class QWidget;

namespace velquin::desktop {

void screenshotLater(QWidget* window, const QString& name,
                     std::chrono::milliseconds delay = std::chrono::milliseconds(1500));

}  // namespace velquin::desktop
