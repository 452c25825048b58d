// The picker on Windows, for now: no window is found, and the forwarding row shows why (its picker
// disabled, the reason as its tooltip), as where a Linux desktop has no X11.
#include "desktop/WindowPicking.h"

namespace velquin::desktop {

namespace {

class Win32WindowPicking final : public WindowPicking {
public:
    QString unavailableReason() override { return QStringLiteral("Windows 版暂不支持抓取聊天窗口和自动输入"); }
    std::optional<WindowUnderPointer> windowAt(QPoint) override { return std::nullopt; }
    QString windowTitle(WindowHandle) override { return {}; }
};

}  // namespace

std::unique_ptr<WindowPicking> createDesktopWindowPicking() {
    return std::make_unique<Win32WindowPicking>();
}

}  // namespace velquin::desktop
