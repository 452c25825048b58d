#pragma once
// The desktop side of the window picker: whether other programs' windows can be reached here, the
// innermost window under a point of the screen and the title of the client window that holds it.
// X11 only; elsewhere nothing is found and the reason says why.
#include <QPoint>
#include <QString>
#include <optional>

#include "desktop/WindowInput.h"

namespace velquin::desktop {

struct WindowUnderPointer {
    WindowHandle handle = 0;
    QString title;
};

// Empty when windows of other programs can be picked and typed into; otherwise why not, for the user.
QString windowInputUnavailableReason();
// Call on the window thread.
std::optional<WindowUnderPointer> windowAt(QPoint screenPoint);
// The title of the client window that holds window (_NET_WM_NAME, else WM_NAME); empty when none.
QString windowTitle(WindowHandle window);

// The desktop's typing component (X11: XTest), or nullptr where there is none.
std::unique_ptr<WindowInput> createDesktopWindowInput();

}  // namespace velquin::desktop
