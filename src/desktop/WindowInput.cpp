#include "desktop/WindowInput.h"

#include <atomic>

namespace velquin::desktop {

namespace {
std::atomic<WindowInput*>& installed() {
    static std::atomic<WindowInput*> component{nullptr};
    return component;
}
}  // namespace

WindowInput::Typed WindowInput::typeText(WindowHandle, const std::string&) {
    return Typed::nowhere;
}

void WindowInput::pressKey(WindowHandle, int, int, int) {}

WindowInput& WindowInput::instance() {
    static WindowInput noOp;
    WindowInput* replacement = installed().load();
    return replacement ? *replacement : noOp;
}

void WindowInput::install(WindowInput* replacement) {
    installed().store(replacement);
}

}  // namespace velquin::desktop
