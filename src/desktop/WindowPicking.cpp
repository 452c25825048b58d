#include "desktop/WindowPicking.h"

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/Text.h"

// Xlib last: its macros (None, Bool, Status) would clash with Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace velquin::desktop {

namespace {

using namespace std::chrono_literals;

// Xlib's default error handler ends the process; a window that went away between two calls is an
// ordinary event here. Errors on our own connections are dropped (the failing call returns 0);
// those of other connections go to the handler that was there before.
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
        std::lock_guard lock(connectionsMutex());
        const auto& ours = ourConnections();
        if (std::find(ours.begin(), ours.end(), display) != ours.end()) return 0;
    }
    XErrorHandler previous = previousHandler();
    return previous ? previous(display, error) : 0;
}

bool onX11Platform() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

Display* openConnection() {
    if (!onX11Platform()) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    std::lock_guard lock(connectionsMutex());
    static std::once_flag installed;
    std::call_once(installed, [] { previousHandler() = XSetErrorHandler(onXError); });
    ourConnections().push_back(display);
    return display;
}

void closeConnection(Display* display) {
    {
        std::lock_guard lock(connectionsMutex());
        auto& ours = ourConnections();
        ours.erase(std::remove(ours.begin(), ours.end(), display), ours.end());
    }
    XCloseDisplay(display);
}

// The window thread's connection for picking; it lives as long as the process.
Display* pickingDisplay() {
    static Display* display = openConnection();
    return display;
}

Window rootOf(Display* display) {
    return XDefaultRootWindow(display);
}

// 0 when window is gone.
Window parentOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent;
}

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
    const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format,
                                          &items, &after, &data);
    if (data) XFree(data);
    return status == Success && type != 0;
}

// The client window that holds window, as window managers mark it (WM_STATE): window itself or an
// ancestor, else a descendant of its top-level window (a reparenting manager's frame); without a
// manager, the top-level window. 0 when window is gone.
Window clientWindowOf(Display* display, Window window) {
    const Window root = rootOf(display);
    if (window == root) return 0;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Window topLevel = 0;
    for (Window at = window; at != 0 && at != root;) {
        if (hasProperty(display, at, wmState)) return at;
        const Window parent = parentOf(display, at);
        if (parent == 0) return 0;
        if (parent == root) topLevel = at;
        at = parent;
    }
    if (topLevel == 0) return 0;
    std::deque<Window> queue{topLevel};
    for (int visited = 0; !queue.empty() && visited < 4096; ++visited) {
        const Window at = queue.front();
        queue.pop_front();
        if (hasProperty(display, at, wmState)) return at;
        for (Window child : childrenOf(display, at)) queue.push_back(child);
    }
    return topLevel;
}

QString titleOf(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data && type == utf8 && format == 8) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(items));
    }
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
        if (Xutf8TextPropertyToTextList(display, &name, &list, &count) >= Success && list && count > 0)
            title = QString::fromUtf8(list[0]);
        if (list) XFreeStringList(list);
    }
    XFree(name.value);
    return title;
}

// The code points of a UTF-8 text; malformed bytes are skipped.
std::vector<char32_t> codePoints(const std::string& utf8) {
    std::vector<char32_t> points;
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (char32_t point : text.toUcs4()) points.push_back(point);
    return points;
}

KeySym keysymOf(char32_t point) {
    if ((point >= 0x20 && point <= 0x7e) || (point >= 0xa0 && point <= 0xff)) return point;
    return 0x01000000 | point;
}

// What typing a text presses: a line break is one Return.
std::vector<KeySym> keysymsOf(const std::vector<char32_t>& points) {
    std::vector<KeySym> keys;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t point = points[i];
        if (point == U'\r' || point == U'\n') {
            if (point == U'\r' && i + 1 < points.size() && points[i + 1] == U'\n') ++i;
            keys.push_back(XK_Return);
        } else if (point == U'\t') {
            keys.push_back(XK_Tab);
        } else if (point >= 0x20 && point != 0x7f) {
            keys.push_back(keysymOf(point));
        }
    }
    return keys;
}

// Types through XTest into the window that holds the focus, after giving it to the captured window.
// For a character the keyboard map lacks, a spare key code is mapped to it for the moment of the
// press and the map restored afterwards, as X typing tools do.
class X11WindowInput final : public WindowInput {
public:
    explicit X11WindowInput(Display* display) : m_display(display) {}
    ~X11WindowInput() override {
        {
            std::lock_guard lock(m_mutex);
            giveBack(kSettle);
            if (m_keyboard) XkbFreeKeyboard(m_keyboard, 0, True);
        }
        closeConnection(m_display);
    }
    X11WindowInput(const X11WindowInput&) = delete;
    X11WindowInput& operator=(const X11WindowInput&) = delete;

    Typed typeText(WindowHandle window, const std::string& gbkText) override {
        std::lock_guard lock(m_mutex);
        drainEvents();
        if (std::chrono::steady_clock::now() - m_lastTyped > kIdle) giveBack(std::chrono::milliseconds(0));
        m_text = {window, Typed::nowhere};
        const Window client = focusOn(window);
        if (client == 0) return Typed::nowhere;
        m_text.typed = Typed::whole;
        readKeyboard();
        const std::vector<KeySym> keys = keysymsOf(codePoints(text::gbkToUtf8(gbkText)));
        for (std::size_t at = 0; at < keys.size() && m_text.typed == Typed::whole;) {
            const std::size_t end = lendFor(keys, at);
            if (end == at) {
                if (!m_spares.empty()) {
                    giveBack(kSettle);  // every spare code is lent: put them back, then lend again
                } else {
                    ++at;  // no spare key code at all: the character is left out
                }
                continue;
            }
            for (; at < end; ++at) {
                if (!tapKey(client, keys[at])) {
                    m_text.typed = Typed::interrupted;
                    break;
                }
            }
        }
        XSync(m_display, False);
        m_lastTyped = std::chrono::steady_clock::now();
        return m_text.typed;
    }

    // After a text to the same window, an Enter ends that text: it is pressed only if the text went in
    // whole and the focus is still there, never by taking the focus back.
    void pressKey(WindowHandle window, int keyCode, int, int) override {
        if (keyCode != kEnterKey) return;
        std::lock_guard lock(m_mutex);
        drainEvents();
        Window client = 0;
        if (window != 0 && window == m_text.window) {
            if (m_text.typed != Typed::whole) return;
            client = clientWindowOf(m_display, window);
        } else {
            m_text = {};
            client = focusOn(window);
        }
        if (client == 0) return;
        readKeyboard();
        const auto key = keyFor(XK_Return);
        if (key && !tapIfFocused(client, key->code, key->shifted) && m_text.window == window)
            m_text.typed = Typed::interrupted;
        XSync(m_display, False);
    }

private:
    // Our view of the keyboard map follows changes made by others.
    void drainEvents() {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
        }
    }

    bool focusInside(Window client) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        if (focus == 0 || focus == PointerRoot) return false;
        const Window root = rootOf(m_display);
        // The focus on the client, inside it, or on its frame.
        for (Window at = focus; at != 0 && at != root; at = parentOf(m_display, at))
            if (at == client) return true;
        for (Window at = client; at != 0 && at != root; at = parentOf(m_display, at))
            if (at == focus) return true;
        return false;
    }

    bool windowManagerRuns() {
        const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        Window manager = 0;
        if (XGetWindowProperty(m_display, rootOf(m_display), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                               &after, &data) == Success &&
            data && type == XA_WINDOW && format == 32 && items == 1)
            manager = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        XWindowAttributes attributes;
        return manager != 0 && XGetWindowAttributes(m_display, manager, &attributes);
    }

    // The client window of handle with the focus inside it, or 0: never types into whatever else holds
    // the focus. 0 when the window is gone or does not get the focus in time; under a window manager a
    // minimised window or one on another desktop is brought back by it first.
    Window focusOn(WindowHandle handle) {
        if (handle == 0) return 0;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, handle, &attributes)) return 0;
        const Window client = clientWindowOf(m_display, handle);
        if (client == 0) return 0;
        if (focusInside(client)) return client;
        if (!XGetWindowAttributes(m_display, client, &attributes)) return 0;
        if (windowManagerRuns()) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = client;
            event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = 2;  // a pager's request, which managers do not refuse
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(m_display, rootOf(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        } else {
            // Without a manager nobody would map it again: an unmapped window cannot take the focus.
            if (attributes.map_state != IsViewable) return 0;
            XRaiseWindow(m_display, client);
            XSetInputFocus(m_display, client, RevertToParent, CurrentTime);
        }
        XSync(m_display, False);
        const auto deadline = std::chrono::steady_clock::now() + kFocusWait;
        while (!focusInside(client)) {
            if (std::chrono::steady_clock::now() > deadline) return 0;
            std::this_thread::sleep_for(5ms);
        }
        return client;
    }

    // One key, only while the focus is inside client. The server is held from the check until the
    // press has been handled, so no other program can move the focus in between.
    bool tapIfFocused(Window client, KeyCode code, bool shifted) {
        XGrabServer(m_display);
        const bool inside = focusInside(client);
        if (inside) tap(code, shifted);
        XSync(m_display, False);
        XUngrabServer(m_display);
        XFlush(m_display);
        return inside;
    }

    void tap(KeyCode code, bool shifted) {
        const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
        if (shifted && shift) XTestFakeKeyEvent(m_display, shift, True, 0);
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
        if (shifted && shift) XTestFakeKeyEvent(m_display, shift, False, 0);
        XFlush(m_display);
    }

    struct Key {
        KeyCode code = 0;
        bool shifted = false;
    };
    // The keyboard map and the group in effect (a second layout, say ru beside us, is another group).
    void readKeyboard() {
        if (m_keyboard) XkbFreeKeyboard(m_keyboard, 0, True);
        m_keyboard = XkbGetMap(m_display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
        XkbStateRec state{};
        m_group = XkbGetState(m_display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    }

    // The group a key reads in the group in effect; a key of fewer groups brings it into its range.
    int groupOf(KeyCode code) const {
        const int groups = XkbKeyNumGroups(m_keyboard, code);
        if (groups <= 0) return -1;
        if (m_group < groups) return m_group;
        const unsigned info = XkbKeyGroupInfo(m_keyboard, code);
        switch (XkbOutOfRangeGroupAction(info)) {
            case XkbClampIntoRange:
                return groups - 1;
            case XkbRedirectIntoRange: {
                const int redirected = XkbOutOfRangeGroupNumber(info);
                return redirected < groups ? redirected : 0;
            }
            default:
                return m_group % groups;
        }
    }

    // The key that types keysym in the group in effect, Shift at most.
    std::optional<Key> keyFor(KeySym keysym) {
        if (!m_keyboard) {  // no XKB: the core map, first group
            const KeyCode code = XKeysymToKeycode(m_display, keysym);
            if (!code || std::find(m_spares.begin(), m_spares.end(), code) != m_spares.end()) return std::nullopt;
            if (XkbKeycodeToKeysym(m_display, code, 0, 0) == keysym) return Key{code, false};
            if (XkbKeycodeToKeysym(m_display, code, 0, 1) == keysym) return Key{code, true};
            return std::nullopt;
        }
        for (int c = m_keyboard->min_key_code; c <= m_keyboard->max_key_code; ++c) {
            const auto code = static_cast<KeyCode>(c);
            if (std::find(m_spares.begin(), m_spares.end(), code) != m_spares.end()) continue;
            const int group = groupOf(code);
            if (group < 0) continue;
            const int width = XkbKeyGroupWidth(m_keyboard, code, group);
            if (width > 0 && XkbKeySymEntry(m_keyboard, code, 0, group) == keysym) return Key{code, false};
            if (width > 1 && XkbKeySymEntry(m_keyboard, code, 1, group) == keysym) return Key{code, true};
        }
        return std::nullopt;
    }

    // False when the focus has left client (the key is not pressed).
    bool tapKey(Window client, KeySym keysym) {
        if (const auto key = keyFor(keysym)) return tapIfFocused(client, key->code, key->shifted);
        const auto slot = static_cast<std::size_t>(std::find(m_lent.begin(), m_lent.end(), keysym) - m_lent.begin());
        if (slot < m_lent.size()) return tapIfFocused(client, m_spares[slot / 2], slot % 2 == 1);
        return true;
    }

    // Key codes without any symbol, ascending; the highest one when there is none.
    void findSpares() {
        int low = 0, high = 0;
        XDisplayKeycodes(m_display, &low, &high);
        int perCode = 0;
        KeySym* map = XGetKeyboardMapping(m_display, static_cast<KeyCode>(low), high - low + 1, &perCode);
        if (!map) return;
        m_perCode = perCode;
        m_spares.clear();
        m_original.clear();
        for (int code = low; code <= high; ++code) {
            const KeySym* syms = map + static_cast<std::ptrdiff_t>(code - low) * perCode;
            if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; })) {
                m_spares.push_back(static_cast<KeyCode>(code));
                m_original.insert(m_original.end(), syms, syms + perCode);
            }
        }
        if (m_spares.empty()) {
            m_spares.push_back(static_cast<KeyCode>(high));
            const KeySym* syms = map + static_cast<std::ptrdiff_t>(high - low) * perCode;
            m_original.assign(syms, syms + perCode);
        }
        XFree(map);
        m_lent.assign(m_spares.size() * 2, NoSymbol);
    }

    // Writes the spare codes' symbol rows, one request per run of adjacent codes.
    void writeSpares(const std::vector<KeySym>& rows) {
        const auto per = static_cast<std::size_t>(m_perCode);
        for (std::size_t first = 0; first < m_spares.size();) {
            std::size_t last = first;
            while (last + 1 < m_spares.size() && m_spares[last + 1] == m_spares[last] + 1) ++last;
            std::vector<KeySym> run(rows.begin() + static_cast<std::ptrdiff_t>(first * per),
                                    rows.begin() + static_cast<std::ptrdiff_t>((last + 1) * per));
            XChangeKeyboardMapping(m_display, m_spares[first], m_perCode, run.data(),
                                   static_cast<int>(last - first + 1));
            first = last + 1;
        }
        XSync(m_display, False);
    }

    // Lends free spare codes (two keysyms each, the second with Shift), in one change of the map, to the keysyms that
    // keys from `from` on lack; gives the index of the first key that found no free code.
    std::size_t lendFor(const std::vector<KeySym>& keys, std::size_t from) {
        if (m_spares.empty()) findSpares();
        bool changed = false;
        std::size_t at = from;
        for (; at < keys.size(); ++at) {
            const KeySym keysym = keys[at];
            if (keyFor(keysym) || std::find(m_lent.begin(), m_lent.end(), keysym) != m_lent.end()) continue;
            const auto vacant = std::find(m_lent.begin(), m_lent.end(), KeySym{NoSymbol});
            if (vacant == m_lent.end()) break;
            *vacant = keysym;
            changed = true;
        }
        if (changed) {
            const auto per = static_cast<std::size_t>(m_perCode);
            std::vector<KeySym> rows = m_original;
            for (std::size_t i = 0; i < m_spares.size(); ++i) {
                const KeySym plain = m_lent[2 * i], shifted = m_lent[2 * i + 1];
                if (plain == NoSymbol) continue;
                std::fill(rows.begin() + static_cast<std::ptrdiff_t>(i * per),
                          rows.begin() + static_cast<std::ptrdiff_t>((i + 1) * per), NoSymbol);
                rows[i * per] = plain;
                if (per > 1) rows[i * per + 1] = shifted == NoSymbol ? plain : shifted;
            }
            writeSpares(rows);
        }
        return at;
    }

    // Puts the lent codes back. The receiving programs read a key with the map of the moment they
    // handle it, which may be well after the press: the map stays lent while typing goes on and is
    // put back once typing has rested (kIdle), when the spare codes run out (after a wait), or at the end.
    void giveBack(std::chrono::milliseconds wait) {
        if (std::all_of(m_lent.begin(), m_lent.end(), [](KeySym s) { return s == NoSymbol; })) return;
        XSync(m_display, False);
        std::this_thread::sleep_for(wait);
        writeSpares(m_original);
        m_spares.clear();  // looked up afresh next time: the map may change meanwhile
        m_lent.clear();
    }

    static constexpr auto kSettle = 500ms;
    static constexpr auto kIdle = 3s;
    // A manager may first bring a minimised window back or switch desktops.
    static constexpr auto kFocusWait = 1s;
    struct LastText {
        WindowHandle window = 0;
        Typed typed = Typed::nowhere;
    };
    std::mutex m_mutex;
    Display* m_display;
    XkbDescPtr m_keyboard = nullptr;
    int m_group = 0;
    LastText m_text;
    std::vector<KeyCode> m_spares;
    std::vector<KeySym> m_original;  // their symbol rows, m_perCode each
    std::vector<KeySym> m_lent;      // per spare code, plain and shifted: the keysym lent, or NoSymbol
    int m_perCode = 0;
    std::chrono::steady_clock::time_point m_lastTyped{};
};

}  // namespace

QString windowInputUnavailableReason() {
    if (!onX11Platform()) {
        return QStringLiteral("窗口抓取和自动输入只能在 X11 桌面上使用（当前桌面：%1）")
            .arg(QGuiApplication::platformName());
    }
    if (!pickingDisplay()) return QStringLiteral("无法连接 X11 显示，窗口抓取和自动输入不可用");
    return {};
}

std::optional<WindowUnderPointer> windowAt(QPoint screenPoint) {
    Display* display = pickingDisplay();
    if (!display || !onX11Platform()) return std::nullopt;
    const Window root = rootOf(display);
    Window at = root;
    for (int depth = 0; depth < 256; ++depth) {
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, root, at, screenPoint.x(), screenPoint.y(), &x, &y, &child) || child == 0)
            break;
        at = child;
    }
    WindowUnderPointer found;
    found.handle = at;
    if (const Window client = clientWindowOf(display, at)) found.title = titleOf(display, client);
    return found;
}

QString windowTitle(WindowHandle window) {
    Display* display = pickingDisplay();
    if (!display || window == 0) return {};
    const Window client = clientWindowOf(display, window);
    return client ? titleOf(display, client) : QString();
}

std::unique_ptr<WindowInput> createDesktopWindowInput() {
    Display* display = openConnection();
    if (!display) return nullptr;
    return std::make_unique<X11WindowInput>(display);
}

}  // namespace velquin::desktop
