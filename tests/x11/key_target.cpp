// A stand-in chat window for the window-input tests: a frame window holding a client window (marked
// with WM_STATE, as a window manager marks it) holding an inner window. Prints
// "ready <frame> <client> <inner>", then one line per key press it receives: "C <code point>" for a
// character, "R" for Return. Ends when its standard input closes.
//
// key_target X Y TITLE [--wm-name-only]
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
    const bool wmNameOnly = argc > 4 && std::strcmp(argv[4], "--wm-name-only") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 3;
    const Window root = XDefaultRootWindow(display);
    const Window frame = XCreateSimpleWindow(display, root, x, y, 300, 200, 0, 0, 0x808080);
    const Window client = XCreateSimpleWindow(display, frame, 0, 20, 300, 180, 0, 0, 0xffffff);
    const Window inner = XCreateSimpleWindow(display, client, 20, 20, 200, 100, 0, 0, 0xe0e0e0);
    XSetWindowAttributes override{};
    override.override_redirect = True;
    XChangeWindowAttributes(display, frame, CWOverrideRedirect, &override);

    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const long state[2] = {1, 0};  // NormalState, no icon
    XChangeProperty(display, client, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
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
    XMapWindow(display, frame);
    for (;;) {  // until the client is on the screen
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == client) break;
    }
    XSync(display, False);
    std::printf("ready %lu %lu %lu\n", frame, client, inner);
    std::fflush(stdout);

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
