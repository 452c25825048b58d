#pragma once
// What one desktop does to put keys into another program's window: give it the focus, tell whether
// the focus is still inside it, press a key. The rule that makes typing safe is not here but above
// every desktop, once (desktop/FocusGuardedInput.h). Calls come one at a time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "desktop/WindowInput.h"

namespace velquin::desktop {

class KeyExecutor {
public:
    KeyExecutor() = default;
    virtual ~KeyExecutor() = default;
    KeyExecutor(const KeyExecutor&) = delete;
    KeyExecutor& operator=(const KeyExecutor&) = delete;

    // A key as the desktop presses it (X11: a key code, with Shift or not; Windows: a UTF-16 unit,
    // below U+0020 the virtual key of Return or Tab).
    struct Key {
        std::uint32_t code = 0;
        bool shifted = false;
    };
    enum class Input {
        text,  // typeText
        key,   // pressKey
    };

    // Before anything else for a text or a key: catch up with what others changed meanwhile.
    virtual void begin(Input input) = 0;
    // After the last key of a text or the key: everything pressed has reached the desktop.
    virtual void end(Input input) = 0;

    // Brings window to the front with the focus and answers the window that must keep the focus
    // while keys go to it (X11: the client window that holds window); 0 when window is gone or did
    // not take the focus in time.
    virtual WindowHandle activate(WindowHandle window) = 0;
    // The same window, leaving the focus where it is; 0 when window is gone.
    virtual WindowHandle targetOf(WindowHandle window) = 0;
    // Whether the focus is inside target, on it or on its frame.
    virtual bool focusInside(WindowHandle target) = 0;
    // From holdFocus to releaseFocus no other program can move the focus (X11: the server is
    // grabbed), and releaseFocus returns once the keys pressed in between have been handled. A
    // desktop that cannot hold the focus (Windows) waits in releaseFocus only for the target to
    // have caught up.
    virtual void holdFocus() = 0;
    virtual void releaseFocus() = 0;

    // The keys a text (GBK) types, by index: how many there are. Called after activate.
    virtual std::size_t loadText(const std::string& gbkText) = 0;
    // Makes the text's keys from `from` on pressable, as many as it can at once; answers the end of
    // that run, past from.
    virtual std::size_t prepareKeys(std::size_t from) = 0;
    // Key `index` of the text as prepared; nullopt for a character this desktop cannot type (left out).
    virtual std::optional<Key> keyAt(std::size_t index) = 0;
    // The Return key; nullopt when the keyboard has none.
    virtual std::optional<Key> returnKey() = 0;
    // False when the desktop refused the key: typing stops there as when the focus left.
    virtual bool press(Key key) = 0;
};

}  // namespace velquin::desktop
