// Typing on Windows, by the route chosen when the window was picked (desktop/Win32Windows.h):
// - posted: each UTF-16 unit posted to the window as WM_CHAR and a line break as the Return key's
//   WM_KEYDOWN and WM_KEYUP, so nothing can reach another window whatever has the focus; the first
//   post that fails ends the text;
// - foreground: the window's top-level window brought forward (a minimised one restored first) and the
//   text sent as keyboard input (SendInput, KEYEVENTF_UNICODE) under FocusGuardedInput's rule: before
//   each key its top-level window must still be the foreground one, or typing stops there.
// A window whose program runs with higher rights gets nothing either way: Windows would drop it silently.
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "desktop/FocusGuardedInput.h"
#include "desktop/KeyExecutor.h"
#include "desktop/Win32Windows.h"
#include "desktop/WindowInput.h"

namespace velquin::desktop {

namespace {

using namespace std::chrono_literals;

// What a text types, as UTF-16 units: a line break is one Return (VK_RETURN), a tab VK_TAB; other
// control characters are left out.
std::vector<wchar_t> unitsOf(const std::string& gbkText) {
    const std::string utf8 = text::gbkToUtf8(gbkText);
    const std::u16string text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
    std::vector<wchar_t> units;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\r' || unit == u'\n') {
            if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            units.push_back(VK_RETURN);
        } else if (unit == u'\t' || (unit >= 0x20 && unit != 0x7f)) {
            units.push_back(static_cast<wchar_t>(unit));
        }
    }
    return units;
}

bool postReturn(HWND window) {
    const auto scan = static_cast<LPARAM>(::MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC));
    const LPARAM down = 1 | (scan << 16);
    const LPARAM up = down | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return ::PostMessageW(window, WM_KEYDOWN, VK_RETURN, down) && ::PostMessageW(window, WM_KEYUP, VK_RETURN, up);
}

// Windows lets no program hold the foreground: the check before each key is all there is, and after
// each key the target's thread is waited for (bounded), so that typing never runs far ahead of what
// the target has taken and a change of the foreground is seen within a key or two.
class Win32KeyExecutor final : public KeyExecutor {
public:
    void begin(Input) override {}
    void end(Input) override {}

    WindowHandle activate(WindowHandle handle) override {
        const HWND root = rootOf(handle);
        if (!root) return 0;
        const auto target = reinterpret_cast<WindowHandle>(root);
        if (focusInside(target)) return target;
        if (::IsIconic(root)) ::ShowWindow(root, SW_RESTORE);
        bringForward(root);
        const auto deadline = std::chrono::steady_clock::now() + kForegroundWait;
        while (!focusInside(target)) {
            if (std::chrono::steady_clock::now() > deadline) return 0;
            std::this_thread::sleep_for(5ms);
        }
        return target;
    }

    WindowHandle targetOf(WindowHandle handle) override { return reinterpret_cast<WindowHandle>(rootOf(handle)); }

    bool focusInside(WindowHandle target) override {
        m_target = win32::toHwnd(target);
        const HWND foreground = ::GetForegroundWindow();
        return foreground && ::GetAncestor(foreground, GA_ROOT) == m_target;
    }

    void holdFocus() override {}

    void releaseFocus() override {
        DWORD_PTR ignored = 0;
        if (m_target) ::SendMessageTimeoutW(m_target, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
    }

    std::size_t loadText(const std::string& gbkText) override {
        m_units = unitsOf(gbkText);
        return m_units.size();
    }
    std::size_t prepareKeys(std::size_t) override { return m_units.size(); }
    std::optional<Key> keyAt(std::size_t index) override { return Key{m_units[index], false}; }
    std::optional<Key> returnKey() override { return Key{VK_RETURN, false}; }

    bool press(Key key) override {
        INPUT inputs[2] = {};
        for (INPUT& input : inputs) {
            input.type = INPUT_KEYBOARD;
            if (key.code < 0x20) {  // Return or Tab: the key itself
                input.ki.wVk = static_cast<WORD>(key.code);
                input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(key.code, MAPVK_VK_TO_VSC));
            } else {
                input.ki.wScan = static_cast<WORD>(key.code);
                input.ki.dwFlags = KEYEVENTF_UNICODE;
            }
        }
        inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        // Fewer events taken than given: blocked (another desktop, a secure screen).
        return ::SendInput(2, inputs, sizeof(INPUT)) == 2;
    }

private:
    static HWND rootOf(WindowHandle handle) {
        const HWND window = win32::toHwnd(handle);
        if (handle == 0 || !::IsWindow(window)) return nullptr;
        return ::GetAncestor(window, GA_ROOT);
    }

    // Windows gives the foreground only to the program that has the user's last input: joined to the
    // foreground window's input for the moment of the call, we share it.
    static void bringForward(HWND root) {
        if (::SetForegroundWindow(root) && ::GetForegroundWindow() == root) return;
        const DWORD own = ::GetCurrentThreadId();
        const DWORD foreground = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
        const bool joined = foreground != 0 && foreground != own && ::AttachThreadInput(own, foreground, TRUE);
        ::BringWindowToTop(root);
        ::SetForegroundWindow(root);
        if (joined) ::AttachThreadInput(own, foreground, FALSE);
    }

    static constexpr auto kForegroundWait = 1s;
    HWND m_target = nullptr;
    std::vector<wchar_t> m_units;
};

class Win32WindowInput final : public WindowInput {
public:
    Win32WindowInput() : m_keyboard(std::make_unique<Win32KeyExecutor>()) {}

    Typed typeText(WindowHandle handle, const std::string& gbkText) override {
        const HWND window = win32::toHwnd(handle);
        if (handle == 0 || !::IsWindow(window)) return remember(handle, Typed::nowhere);
        if (win32::inputRefusedBy(window)) return remember(handle, Typed::refused);
        if (win32::routeOf(window) == win32::Route::foreground) return m_keyboard.typeText(handle, gbkText);
        std::lock_guard lock(m_mutex);
        const std::vector<wchar_t> units = unitsOf(gbkText);
        std::size_t posted = 0;
        for (const wchar_t unit : units) {
            const bool ok = unit == VK_RETURN ? postReturn(window) : ::PostMessageW(window, WM_CHAR, unit, 1);
            if (!ok) break;
            ++posted;
        }
        m_text = {handle, posted == units.size() ? Typed::whole : posted == 0 ? Typed::nowhere : Typed::interrupted};
        return m_text.typed;
    }

    // Enter after a text only when the text went in whole, as FocusGuardedInput does.
    void pressKey(WindowHandle handle, int keyCode, int flagFirst, int flagSecond) override {
        const HWND window = win32::toHwnd(handle);
        if (keyCode != kEnterKey || handle == 0 || !::IsWindow(window) || win32::inputRefusedBy(window)) return;
        if (win32::routeOf(window) == win32::Route::foreground)
            return m_keyboard.pressKey(handle, keyCode, flagFirst, flagSecond);
        std::lock_guard lock(m_mutex);
        if (handle == m_text.window && m_text.typed != Typed::whole) return;
        if (handle != m_text.window) m_text = {};
        if (!postReturn(window) && handle == m_text.window) m_text.typed = Typed::interrupted;
    }

private:
    Typed remember(WindowHandle handle, Typed typed) {
        std::lock_guard lock(m_mutex);
        m_text = {handle, typed};
        return typed;
    }

    struct LastText {
        WindowHandle window = 0;
        Typed typed = Typed::nowhere;
    };
    std::mutex m_mutex;  // worker threads type one at a time
    FocusGuardedInput m_keyboard;
    LastText m_text;
};

}  // namespace

std::unique_ptr<WindowInput> createDesktopWindowInput() {
    return std::make_unique<Win32WindowInput>();
}

}  // namespace velquin::desktop
