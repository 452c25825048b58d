#pragma once
// Whole-window disabling shared by loads that overlap (the favourites loaders of the receive and send
// tabs both start at the first activation): the window holds a count of the loads that disabled it
// and is enabled again only when the last of them has ended, so that the one finishing first never
// enables the window under the other.
#include <QPointer>
#include <QWidget>

namespace velquin::gui {

// One load's hold on a window. Window thread only.
class WindowBusy final {
public:
    WindowBusy() = default;
    WindowBusy(const WindowBusy&) = delete;
    WindowBusy& operator=(const WindowBusy&) = delete;
    // A hold still taken is left as it is: its owner goes only with the window.
    ~WindowBusy() = default;

    // Disables window; a second hold before the release counts once, so a load that is restarted
    // keeps the hold of the run it replaces.
    void hold(QWidget* window);
    // Gives the hold back; the window is enabled when no other hold is left. Nothing when not held.
    void release();
    bool held() const { return m_held; }

    // Holds on window right now.
    static int holders(const QWidget* window);

private:
    QPointer<QWidget> m_window;
    bool m_held = false;
};

}  // namespace velquin::gui
