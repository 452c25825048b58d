/*
 * Keeps a list of private Xlib connections and answers questions about the window tree through
 * them. The first successful open installs one process-wide error handler, which looks up the
 * failing connection in that list under a mutex. The tree functions count on this: a request on a
 * vanished window comes back as zero or a failed status, which they turn into 0, false or an empty
 * list. A display passed to them should therefore come from openConnection and not yet be closed.
 */
#include <QGuiApplication>
#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

// Xlib last: its macros would clash with Qt's headers.
#include "desktop/X11Windows.h"

namespace velquin::desktop::x11 {

namespace {

// Our connections, whose errors are dropped; those of other connections go to the handler that was
// there before.
std::mutex& connectionsMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<Display*>& ourConnections() {
    static std::vector<Display*> connections;
    return connections;
}
XErrorHandler& previousHandler() {
    static XErrorHandler handler = nullptr;
    return handler;
}
int onXError(Display* display, XErrorEvent* error) {
    {
        // The lock ends with this block, so the previous handler runs without the mutex held.
        std::lock_guard lock(connectionsMutex());
        const auto& ours = ourConnections();
        if (std::find(ours.begin(), ours.end(), display) != ours.end()) return 0;
    }
    XErrorHandler previous = previousHandler();
    return previous ? previous(display, error) : 0;
}

// Copies the children so that Xlib's array can be freed here. An empty result means either no
// children or a failed query.
std::vector<Window> childrenOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> found;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return found;
    if (children) {
        found.assign(children, children + count);
        XFree(children);
    }
    return found;
}

bool hasProperty(Display* display, Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // A zero-length read of any type asks only whether the property exists. An absent one gives
    // Success with type 0, a vanished window a status other than Success.
    const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format,
                                          &items, &after, &data);
    if (data) XFree(data);
    return status == Success && type != 0;
}

}  // namespace

bool onX11Platform() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

Display* openConnection() {
    if (!onX11Platform()) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    std::lock_guard lock(connectionsMutex());
    static std::once_flag installed;
    // Installing twice would make XSetErrorHandler return onXError itself as the previous handler,
    // and errors of foreign connections would then recurse without end.
    std::call_once(installed, [] { previousHandler() = XSetErrorHandler(onXError); });
    ourConnections().push_back(display);
    return display;
}

void closeConnection(Display* display) {
    {
        // The entry goes before the close, while the pointer is still valid. The lock is released
        // first because XCloseDisplay can deliver pending errors, and onXError takes the same
        // non-recursive mutex.
        std::lock_guard lock(connectionsMutex());
        auto& ours = ourConnections();
        ours.erase(std::remove(ours.begin(), ours.end(), display), ours.end());
    }
    XCloseDisplay(display);
}

Window rootOf(Display* display) {
    return XDefaultRootWindow(display);
}

Window parentOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent;
}

Window clientWindowOf(Display* display, Window window) {
    const Window root = rootOf(display);
    if (window == root) return 0;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Window topLevel = 0;
    // First climbs towards the root. From a button inside a client, the button lacks WM_STATE, its
    // ancestor the client has it and is returned. From a frame's title bar the climb reaches the
    // root, leaving the frame in topLevel.
    for (Window at = window; at != 0 && at != root;) {
        if (hasProperty(display, at, wmState)) return at;
        const Window parent = parentOf(display, at);
        if (parent == 0) return 0;
        if (parent == root) topLevel = at;
        at = parent;
    }
    if (topLevel == 0) return 0;
    std::deque<Window> queue{topLevel};
    // Then searches down from the top-level window breadth first, so the marked window nearest to
    // it wins. The cap of 4096 visits bounds the round trips to the server.
    for (int visited = 0; !queue.empty() && visited < 4096; ++visited) {
        const Window at = queue.front();
        queue.pop_front();
        if (hasProperty(display, at, wmState)) return at;
        for (Window child : childrenOf(display, at)) queue.push_back(child);
    }
    return topLevel;
}

}  // namespace velquin::desktop::x11
