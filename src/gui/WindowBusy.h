#pragma once
// Whole-window disabling shared by loads that overlap (the favourites loaders of the receive and send
// tabs both start at the first activation): the window holds a count of the loads that disabled it
// and is enabled again only when the last of them has ended, so that the one finishing first never
// enables the window under the other.
#include <QPointer>
#include <QWidget>

namespace velquin::gui {

// One hold on a window, for as long as it lives: an early return can never leave the window disabled.
// A hold that outlives one scope (a load handed from run to run) lives in a std::optional. Window
// thread only.
class WindowBusy final {
public:
    // Disables window (nothing for null) and counts the hold on it.
    explicit WindowBusy(QWidget* window);
    // Gives the hold back; the window is enabled when no other hold is left.
    ~WindowBusy();
    WindowBusy(const WindowBusy&) = delete;
    WindowBusy& operator=(const WindowBusy&) = delete;
    WindowBusy(WindowBusy&&) = delete;
    WindowBusy& operator=(WindowBusy&&) = delete;

    // Holds on window right now.
    static int holders(const QWidget* window);

private:
    QPointer<QWidget> m_window;
};

}  // namespace velquin::gui
