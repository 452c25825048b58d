#pragma once
// The component that receives the texts and Enter presses meant for the captured chat window. The base
// takes its arguments and does nothing; the app makes the desktop's component where there is one
// (createDesktopWindowInput) and hands it to forwarding, tests hand a recorder. Called from worker
// threads, so a component must be thread-safe.
#include <cstdint>
#include <memory>
#include <string>

namespace velquin::desktop {

using WindowHandle = std::uintptr_t;

inline constexpr int kEnterKey = 13;

class WindowInput {
public:
    WindowInput() = default;
    virtual ~WindowInput() = default;
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    enum class Typed {
        whole,        // every key reached the window
        interrupted,  // the focus left the window midway: the rest, and the Enter presses that end
                      // the text, went nowhere
        nowhere,      // nothing typed: no window (handle 0, gone) or it did not take the focus
        refused,      // nothing typed: the window's program runs with higher rights than ours, and the
                      // desktop drops whatever we send it (Windows)
    };
    // text is GBK.
    virtual Typed typeText(WindowHandle window, const std::string& text);
    virtual void pressKey(WindowHandle window, int keyCode, int flagFirst, int flagSecond);
};

// The desktop's typing component, or nullptr where there is none (no X11 display: Wayland, offscreen).
// Made by the desktop's own file (X11: desktop/X11WindowInput.cpp, a FocusGuardedInput over the
// desktop's KeyExecutor; Windows: desktop/Win32WindowInput.cpp, posted characters or the same rule).
std::unique_ptr<WindowInput> createDesktopWindowInput();

}  // namespace velquin::desktop
