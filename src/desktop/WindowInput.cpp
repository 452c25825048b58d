/*
 * Defaults that ignore their arguments; typing reports nowhere, so callers see nothing typed.
 */
#include "desktop/WindowInput.h"

namespace velquin::desktop {

WindowInput::Typed WindowInput::typeText(WindowHandle, const std::string&) {
    return Typed::nowhere;
}

void WindowInput::pressKey(WindowHandle, int, int, int) {}

}  // namespace velquin::desktop
