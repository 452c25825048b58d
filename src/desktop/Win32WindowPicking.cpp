// The picker on Windows: the window under a point from WindowFromPoint down through its children (the
// hidden and transparent ones skipped, disabled ones kept), the title of its top-level window, and how
// typing will reach it (chosen here, once per picked window, and kept for the typing).
#include <QGuiApplication>
#include <vector>

#include "desktop/Win32Windows.h"
#include "desktop/WindowPicking.h"

namespace velquin::desktop {

namespace {

// As the title box takes it: at most 255 bytes in the local code page.
constexpr std::size_t kTitleBytes = 255;

QString typingNote(HWND window) {
    if (win32::inputRefusedBy(window))
        return QStringLiteral("所选窗口的程序以更高权限运行，Windows 不允许本程序向它输入；请以同样的权限运行本程序");
    if (win32::chooseRoute(window) == win32::Route::posted)
        return QStringLiteral("输入方式：字符直接送到所选窗口，不受焦点影响");
    return QStringLiteral("输入方式：所选窗口置于前台后模拟键盘，窗口离开前台即停止输入");
}

class Win32WindowPicking final : public WindowPicking {
public:
    // Qt's own windows are what the picker captures the mouse with: elsewhere (offscreen) it cannot.
    QString unavailableReason() override {
        if (QGuiApplication::platformName() != QStringLiteral("windows")) {
            return QStringLiteral("窗口抓取和自动输入只能在 Windows 桌面上使用（当前：%1）")
                .arg(QGuiApplication::platformName());
        }
        return {};
    }

    std::optional<WindowUnderPointer> windowAt(QPoint screenPoint) override {
        if (!unavailableReason().isEmpty()) return std::nullopt;
        const POINT at{screenPoint.x(), screenPoint.y()};
        HWND window = ::WindowFromPoint(at);
        if (!window) return std::nullopt;
        for (int depth = 0; depth < 256; ++depth) {
            POINT inside = at;
            if (!::ScreenToClient(window, &inside)) break;
            HWND child = ::ChildWindowFromPointEx(window, inside, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
            if (!child || child == window) break;
            window = child;
        }
        WindowUnderPointer found;
        found.handle = reinterpret_cast<WindowHandle>(window);
        found.title = windowTitle(found.handle);
        found.typing = typingNote(window);
        return found;
    }

    QString windowTitle(WindowHandle handle) override {
        HWND root = handle ? ::GetAncestor(win32::toHwnd(handle), GA_ROOT) : nullptr;
        if (!root) return {};
        std::vector<wchar_t> text(1024);
        const int length = ::GetWindowTextW(root, text.data(), static_cast<int>(text.size()));
        if (length <= 0) return {};
        const std::wstring cut =
            win32::cutToCodePage({text.data(), static_cast<std::size_t>(length)}, CP_ACP, kTitleBytes);
        return QString::fromWCharArray(cut.data(), static_cast<qsizetype>(cut.size()));
    }
};

}  // namespace

std::unique_ptr<WindowPicking> createDesktopWindowPicking() {
    return std::make_unique<Win32WindowPicking>();
}

}  // namespace velquin::desktop
