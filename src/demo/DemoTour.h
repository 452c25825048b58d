#pragma once
// Headless demonstrations: once the main window is up, shows every page and opens every window of
// the shell in turn, leaving a picture of each in VELQUIN_SCREENSHOT_DIR, then ends the process.
class QWidget;

namespace velquin::demo {

// Starts the tour on window; nothing happens without VELQUIN_SCREENSHOT_DIR.
void startDemoTour(QWidget* mainWindow);

}  // namespace velquin::demo
