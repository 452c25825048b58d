/*
 * Free functions that forward to one shared picker.
 */
#include "desktop/WindowPicking.h"

namespace velquin::desktop {

WindowPicking& WindowPicking::desktop() {
    // Initialised once even if threads race here; createDesktopWindowPicking must return an
    // object, as it is dereferenced next.
    static const std::unique_ptr<WindowPicking> picking = createDesktopWindowPicking();
    return *picking;
}

QString windowInputUnavailableReason() {
    return WindowPicking::desktop().unavailableReason();
}

std::optional<WindowUnderPointer> windowAt(QPoint screenPoint) {
    return WindowPicking::desktop().windowAt(screenPoint);
}

QString windowTitle(WindowHandle window) {
    return WindowPicking::desktop().windowTitle(window);
}

}  // namespace velquin::desktop
