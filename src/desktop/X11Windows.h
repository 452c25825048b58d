#pragma once
// What the X11 picker and the X11 typing engine share: connections of our own whose errors are not
// fatal, and the window tree (the client window that holds a window, as window managers mark it).
// Include it last: Xlib's macros (None, Bool, Status) would clash with Qt's headers.
#include <X11/Xlib.h>

namespace velquin::desktop::x11 {

// Whether Qt runs on X11 here (xcb); nothing below is of use elsewhere.
bool onX11Platform();

// A connection of our own, or nullptr off X11 or without a display. Xlib's default error handler
// ends the process; a window that went away between two calls is an ordinary event here, so errors
// on these connections are dropped (the failing call returns 0).
Display* openConnection();
void closeConnection(Display* display);

Window rootOf(Display* display);
// 0 when window is gone.
Window parentOf(Display* display, Window window);
// The client window that holds window, as window managers mark it (WM_STATE): window itself or an
// ancestor, else a descendant of its top-level window (a reparenting manager's frame); without a
// manager, the top-level window. 0 when window is gone.
Window clientWindowOf(Display* display, Window window);

}  // namespace velquin::desktop::x11
