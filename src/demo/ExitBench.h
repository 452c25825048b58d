#pragma once
// For the exit benchmark (bench/client_exit.sh): with VELQUIN_DEMO_EXIT_BENCH=N the demonstration takes
// N numbers on the receive tab, waits until their polling has a request under way, prints
// "ready WINDOW_ID" and, on a line on standard input, closes the main window and presses 确定 in the
// box that asks, printing "press NANOSECONDS" (the steady clock) just before.
class QWidget;

namespace velquin::demo {

void startExitBench(QWidget* mainWindow, int numbers);

}  // namespace velquin::demo
