#pragma once
// The desktop side of the window picker: whether other programs' windows can be reached here, the
// innermost window under a point of the screen and the title of the client window that holds it.
// Each desktop implements WindowPicking in a file of its own (X11: desktop/X11WindowPicking.cpp),
// chosen at build time; where a desktop has no way to reach other programs' windows (Wayland,
// offscreen) nothing is found and the reason says why.
#include <QPoint>
#include <QString>
#include <memory>
#include <optional>

#include "desktop/WindowInput.h"

namespace velquin::desktop {

struct WindowUnderPointer {
    WindowHandle handle = 0;
    QString title;
    QString typing;  // how typing will reach it, for the picker's tooltip; empty where there is one way
};

class WindowPicking {
public:
    WindowPicking() = default;
    virtual ~WindowPicking() = default;
    WindowPicking(const WindowPicking&) = delete;
    WindowPicking& operator=(const WindowPicking&) = delete;

    // Empty when windows of other programs can be picked and typed into; otherwise why not, for the user.
    virtual QString unavailableReason() = 0;
    // The innermost window under screenPoint and the title of the client window that holds it;
    // nullopt where nothing can be picked. Called on the window thread.
    virtual std::optional<WindowUnderPointer> windowAt(QPoint screenPoint) = 0;
    // The title of the client window that holds window; empty when none.
    virtual QString windowTitle(WindowHandle window) = 0;

    // This desktop's picker, made at the first use and kept for the process.
    static WindowPicking& desktop();
};

// Made by the desktop's own file.
std::unique_ptr<WindowPicking> createDesktopWindowPicking();

// The desktop picker's answers.
QString windowInputUnavailableReason();
std::optional<WindowUnderPointer> windowAt(QPoint screenPoint);
QString windowTitle(WindowHandle window);

}  // namespace velquin::desktop
