// Typing into another program's window on Windows, for now: no component, so nothing is typed (the
// picker says why).
#include "desktop/WindowInput.h"

namespace velquin::desktop {

std::unique_ptr<WindowInput> createDesktopWindowInput() {
    return nullptr;
}

}  // namespace velquin::desktop
