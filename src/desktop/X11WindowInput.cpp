// Typing on X11: XTest types into the window that holds the focus, after the captured window's client
// window has been given it. For a character the keyboard map lacks, a spare key code is mapped to it
// for the moment of the press and the map restored afterwards, as X typing tools do.
#include <QList>
#include <QString>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "desktop/FocusGuardedInput.h"
#include "desktop/KeyExecutor.h"
#include "desktop/WindowInput.h"

// Xlib last: its macros would clash with Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "desktop/X11Windows.h"

namespace velquin::desktop {

namespace {

using namespace std::chrono_literals;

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

// The focus check and the press it guards must be one step that no other program can come between:
// holdFocus grabs the server, releaseFocus syncs (the press has been handled) and lets it go.
class X11KeyExecutor final : public KeyExecutor {
public:
    explicit X11KeyExecutor(Display* display) : m_display(display) {}
    ~X11KeyExecutor() override {
        giveBack(kSettle);
        if (m_keyboard) XkbFreeKeyboard(m_keyboard, 0, True);
        x11::closeConnection(m_display);
    }
    X11KeyExecutor(const X11KeyExecutor&) = delete;
    X11KeyExecutor& operator=(const X11KeyExecutor&) = delete;

    void begin(Input input) override {
        drainEvents();
        if (input == Input::text && std::chrono::steady_clock::now() - m_lastTyped > kIdle)
            giveBack(std::chrono::milliseconds(0));
    }

    void end(Input input) override {
        XSync(m_display, False);
        if (input == Input::text) m_lastTyped = std::chrono::steady_clock::now();
    }

    // Under a window manager a minimised window or one on another desktop is brought back by it first.
    WindowHandle activate(WindowHandle handle) override {
        if (handle == 0) return 0;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, handle, &attributes)) return 0;
        const Window client = x11::clientWindowOf(m_display, handle);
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
            XSendEvent(m_display, x11::rootOf(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &event);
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

    WindowHandle targetOf(WindowHandle window) override { return x11::clientWindowOf(m_display, window); }

    bool focusInside(WindowHandle client) override {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        if (focus == 0 || focus == PointerRoot) return false;
        const Window root = x11::rootOf(m_display);
        for (Window at = focus; at != 0 && at != root; at = x11::parentOf(m_display, at))
            if (at == client) return true;
        for (Window at = client; at != 0 && at != root; at = x11::parentOf(m_display, at))
            if (at == focus) return true;
        return false;
    }

    void holdFocus() override { XGrabServer(m_display); }

    void releaseFocus() override {
        XSync(m_display, False);
        XUngrabServer(m_display);
        XFlush(m_display);
    }

    std::size_t loadText(const std::string& gbkText) override {
        readKeyboard();
        m_keys = keysymsOf(codePoints(text::gbkToUtf8(gbkText)));
        return m_keys.size();
    }

    std::size_t prepareKeys(std::size_t from) override {
        for (;;) {
            const std::size_t end = lendFor(m_keys, from);
            if (end != from) return end;
            // No spare key code at all: keyAt finds nothing and the character is left out.
            if (m_spares.empty()) return from + 1;
            giveBack(kSettle);  // every spare code is lent: put them back, then lend again
        }
    }

    std::optional<Key> keyAt(std::size_t index) override {
        const KeySym keysym = m_keys[index];
        if (const auto key = keyFor(keysym)) return key;
        const auto slot = static_cast<std::size_t>(std::find(m_lent.begin(), m_lent.end(), keysym) - m_lent.begin());
        if (slot < m_lent.size()) return Key{m_spares[slot / 2], slot % 2 == 1};
        return std::nullopt;
    }

    std::optional<Key> returnKey() override {
        readKeyboard();
        return keyFor(XK_Return);
    }

    bool press(Key key) override {
        const auto code = static_cast<KeyCode>(key.code);
        const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
        if (key.shifted && shift) XTestFakeKeyEvent(m_display, shift, True, 0);
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
        if (key.shifted && shift) XTestFakeKeyEvent(m_display, shift, False, 0);
        XFlush(m_display);
        return true;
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

    bool windowManagerRuns() {
        const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        Window manager = 0;
        if (XGetWindowProperty(m_display, x11::rootOf(m_display), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                               &after, &data) == Success &&
            data && type == XA_WINDOW && format == 32 && items == 1)
            manager = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        XWindowAttributes attributes;
        return manager != 0 && XGetWindowAttributes(m_display, manager, &attributes);
    }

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

    // The key that types keysym in the group in effect, Shift at most; never a lent spare code.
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
    Display* const m_display;
    XkbDescPtr m_keyboard = nullptr;
    int m_group = 0;
    std::vector<KeySym> m_keys;  // the text's, by index
    std::vector<KeyCode> m_spares;
    std::vector<KeySym> m_original;  // their symbol rows, m_perCode each
    std::vector<KeySym> m_lent;      // per spare code, plain and shifted: the keysym lent, or NoSymbol
    int m_perCode = 0;
    std::chrono::steady_clock::time_point m_lastTyped{};
};

}  // namespace

std::unique_ptr<WindowInput> createDesktopWindowInput() {
    Display* display = x11::openConnection();
    if (!display) return nullptr;
    return std::make_unique<FocusGuardedInput>(std::make_unique<X11KeyExecutor>(display));
}

}  // namespace velquin::desktop
