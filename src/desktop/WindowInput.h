#pragma once
// The component that receives the texts and Enter presses meant for the captured chat window. By
// default it takes its arguments and does nothing; main installs the desktop's component where there
// is one (createDesktopWindowInput), tests a recorder. Called from worker threads, so an installed
// component must be thread-safe.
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
    };
    // text is GBK.
    virtual Typed typeText(WindowHandle window, const std::string& text);
    virtual void pressKey(WindowHandle window, int keyCode, int flagFirst, int flagSecond);

    // The process-wide component: the installed one, else the no-op.
    static WindowInput& instance();
    // nullptr puts the no-op back. The caller keeps replacement alive while it is installed.
    static void install(WindowInput* replacement);
};

// The desktop's typing component, or nullptr where there is none (no X11 display: Wayland, offscreen).
// Made by the desktop's own file (X11: desktop/X11WindowInput.cpp): a FocusGuardedInput over the
// desktop's KeyExecutor.
std::unique_ptr<WindowInput> createDesktopWindowInput();

}  // namespace velquin::desktop
