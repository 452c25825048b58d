// The picker on X11: the window under a point found from the root down, the title from the client
// window's properties.
#include <QGuiApplication>

#include "desktop/WindowPicking.h"

// Xlib last: its macros would clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "desktop/X11Windows.h"

namespace velquin::desktop {

namespace {

// Tries the UTF-8 _NET_WM_NAME first and falls back to WM_NAME, which may come in several
// encodings. The result is empty when neither property gives text.
QString titleOf(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    // The length counts 32-bit units, so 1024 reads at most 4096 bytes of title. A missing
    // property still returns Success, with type None, which is why type and format are tested as
    // well.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data && type == utf8 && format == 8) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(items));
    }
    // Freed outside the branch above, because a property of another type can leave a buffer too.
    if (data) XFree(data);
    if (!title.isEmpty()) return title;
    XTextProperty name{};
    if (!XGetWMName(display, window, &name) || !name.value) return title;
    if (name.encoding == XA_STRING) {
        title = QString::fromLatin1(reinterpret_cast<const char*>(name.value), static_cast<qsizetype>(name.nitems));
    } else if (name.encoding == utf8) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(name.value), static_cast<qsizetype>(name.nitems));
    } else {
        char** list = nullptr;
        int count = 0;
        // Other encodings, such as compound text, go through Xlib's converter. Errors are negative
        // and a positive result counts characters it could not convert, so >= Success also accepts
        // a partly converted title.
        if (Xutf8TextPropertyToTextList(display, &name, &list, &count) >= Success && list && count > 0)
            title = QString::fromUtf8(list[0]);
        if (list) XFreeStringList(list);
    }
    XFree(name.value);
    return title;
}

class X11WindowPicking final : public WindowPicking {
public:
    // The window thread's connection; it lives as long as the process, so it is never closed.
    X11WindowPicking() : m_display(x11::openConnection()) {}

    // An empty string means the picker can work. The platform is tested first because
    // openConnection also returns nullptr off X11, and the display message would then be
    // misleading.
    QString unavailableReason() override {
        if (!x11::onX11Platform()) {
            return QStringLiteral("窗口抓取和自动输入只能在 X11 桌面上使用（当前桌面：%1）")
                .arg(QGuiApplication::platformName());
        }
        if (!m_display) return QStringLiteral("无法连接 X11 显示，窗口抓取和自动输入不可用");
        return {};
    }

    std::optional<WindowUnderPointer> windowAt(QPoint screenPoint) override {
        if (!m_display || !x11::onX11Platform()) return std::nullopt;
        const Window root = x11::rootOf(m_display);
        Window at = root;
        // Each round goes one level down, for example root, frame, client, inner widget, until no
        // child contains the point. The cap bounds the number of round trips.
        for (int depth = 0; depth < 256; ++depth) {
            int x = 0, y = 0;
            Window child = 0;
            // The source stays the root at every level, so screenPoint is passed unchanged. Only
            // child is used; x and y are there because the call demands them.
            if (!XTranslateCoordinates(m_display, root, at, screenPoint.x(), screenPoint.y(), &x, &y, &child) ||
                child == 0)
                break;
            at = child;
        }
        WindowUnderPointer found;
        // The handle is the deepest window, while the title comes from the client window that
        // holds it. Over the bare desktop the handle is the root and the title stays empty.
        found.handle = at;
        if (const Window client = x11::clientWindowOf(m_display, at)) found.title = titleOf(m_display, client);
        return found;
    }

    QString windowTitle(WindowHandle window) override {
        if (!m_display || window == 0) return {};
        const Window client = x11::clientWindowOf(m_display, window);
        return client ? titleOf(m_display, client) : QString();
    }

private:
    Display* const m_display;
};

}  // namespace

// An object is made even without a connection: windowAt then returns nullopt and windowTitle an
// empty string.
std::unique_ptr<WindowPicking> createDesktopWindowPicking() {
    return std::make_unique<X11WindowPicking>();
}

}  // namespace velquin::desktop
