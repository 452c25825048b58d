// A stand-in chat window for the window-input tests: a frame window holding a client window (marked
// with WM_STATE, as a window manager marks it) holding an inner window. Prints
// "ready <frame> <client> <inner>", then one line per key press it receives: "C <code point>" for a
// character, "R" for Return. Ends when its standard input closes.
//
// key_target X Y TITLE [--wm-name-only] [--managed] [--hand-focus-to WINDOW --after N]
//   --managed: an ordinary top-level client window for a running window manager to frame and mark
//              (frame and client are then both the client);
//   --hand-focus-to: after N key presses, gives the focus to WINDOW, as a user clicking another
//              window in the middle of the typing would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const char* title = argv[3];
    bool wmNameOnly = false, managed = false;
    Window focusTo = 0;
    long focusAfter = -1;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wm-name-only") == 0) wmNameOnly = true;
        if (std::strcmp(argv[i], "--managed") == 0) managed = true;
        if (std::strcmp(argv[i], "--hand-focus-to") == 0 && i + 1 < argc)
            focusTo = std::strtoul(argv[++i], nullptr, 10);
        if (std::strcmp(argv[i], "--after") == 0 && i + 1 < argc) focusAfter = std::strtol(argv[++i], nullptr, 10);
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 3;
    const Window root = XDefaultRootWindow(display);
    Window frame = 0, client = 0;
    if (managed) {
        client = XCreateSimpleWindow(display, root, x, y, 300, 180, 0, 0, 0xffffff);
        frame = client;
        XSizeHints hints{};
        hints.flags = USPosition;
        hints.x = x;
        hints.y = y;
        XSetWMNormalHints(display, client, &hints);
        XWMHints wmHints{};
        wmHints.flags = InputHint;
        wmHints.input = True;
        XSetWMHints(display, client, &wmHints);
    } else {
        frame = XCreateSimpleWindow(display, root, x, y, 300, 200, 0, 0, 0x808080);
        client = XCreateSimpleWindow(display, frame, 0, 20, 300, 180, 0, 0, 0xffffff);
        XSetWindowAttributes override{};
        override.override_redirect = True;
        XChangeWindowAttributes(display, frame, CWOverrideRedirect, &override);
        const Atom wmState = XInternAtom(display, "WM_STATE", False);
        const long state[2] = {1, 0};  // NormalState, no icon
        XChangeProperty(display, client, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state), 2);
    }
    const Window inner = XCreateSimpleWindow(display, client, 20, 20, 200, 100, 0, 0, 0xe0e0e0);
    if (wmNameOnly) {
        XStoreName(display, client, title);
    } else {
        XStoreName(display, client, "fallback name");
        XChangeProperty(display, client, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    }
    XSelectInput(display, client, KeyPressMask | StructureNotifyMask);
    XMapWindow(display, inner);
    XMapWindow(display, client);
    if (frame != client) XMapWindow(display, frame);
    for (;;) {  // until the client is on the screen
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == client) break;
    }
    XSync(display, False);
    std::printf("ready %lu %lu %lu\n", frame, client, inner);
    std::fflush(stdout);

    long characters = 0;
    const int xfd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
            } else if (event.type == KeyPress) {
                char buffer[16];
                KeySym keysym = NoSymbol;
                XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
                if (keysym == XK_Return) {
                    std::printf("R\n");
                } else if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
                    std::printf("C %lu\n", keysym);
                } else if ((keysym & 0xff000000UL) == 0x01000000UL) {
                    std::printf("C %lu\n", keysym & 0x00ffffffUL);
                }  // modifiers and the rest are not characters
                std::fflush(stdout);
                if (focusTo != 0 && ++characters == focusAfter) {
                    XSetInputFocus(display, focusTo, RevertToParent, CurrentTime);
                    XSync(display, False);
                }
            }
        }
        pollfd fds[2] = {{xfd, POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) {
            char discard[64];
            if (read(0, discard, sizeof discard) <= 0) break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
