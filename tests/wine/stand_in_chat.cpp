// A stand-in chat window for the forwarding tests under Wine: a top-level window holding one input
// control, of one of two kinds:
//   edit: an EDIT control (multi-line), which takes posted characters as any edit box does;
//   keys: a control of its own that draws itself and takes only characters that come from keyboard
//         input (a WM_CHAR after a WM_KEYDOWN of VK_PACKET, a Return after its WM_KEYDOWN), as some
//         messengers do; posted WM_CHAR it ignores.
// Either answers WM_GETTEXT with what it took. Prints "ready <top-level> <control>", ends when its
// standard input closes.
//
// stand_in_chat X Y TITLE edit|keys [--hand-foreground-to WINDOW --after N]
//   --hand-foreground-to: after N characters, brings WINDOW to the foreground, as a user clicking
//              another window in the middle of the typing would.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

HWND g_frame = nullptr, g_control = nullptr, g_handTo = nullptr;
long g_after = -1, g_taken = 0;
std::wstring g_text;
WPARAM g_lastKey = 0;

void took(const wchar_t* text) {
    g_text += text;
    if (g_handTo && ++g_taken == g_after) SetForegroundWindow(g_handTo);
}

LRESULT CALLBACK keysProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_KEYDOWN:
            g_lastKey = w;
            if (w == VK_RETURN) took(L"\r\n");
            return 0;
        case WM_CHAR: {
            const WPARAM key = std::exchange(g_lastKey, 0);
            if (key == VK_PACKET && w >= 0x20) {
                const wchar_t unit[2] = {static_cast<wchar_t>(w), 0};
                took(unit);
            }
            return 0;
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(g_text.size());
        case WM_GETTEXT: {
            const std::size_t room = w, n = room ? std::min(room - 1, g_text.size()) : 0;
            if (room == 0) return 0;
            auto* out = reinterpret_cast<wchar_t*>(l);
            g_text.copy(out, n);
            out[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case WM_LBUTTONDOWN:
            SetFocus(window);
            return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_SETFOCUS:
            if (g_control) SetFocus(g_control);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

DWORD WINAPI watchInput(void*) {
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
    }
    PostMessageW(g_frame, WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 5) return 2;
    const int x = _wtoi(argv[1]), y = _wtoi(argv[2]);
    const bool keys = std::wstring(argv[4]) == L"keys";
    for (int i = 5; i + 1 < argc; ++i) {
        if (std::wstring(argv[i]) == L"--hand-foreground-to")
            g_handTo = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(_wcstoui64(argv[++i], nullptr, 10)));
        else if (std::wstring(argv[i]) == L"--after")
            g_after = _wtol(argv[++i]);
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = frameProc;
    frameClass.hInstance = instance;
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    frameClass.lpszClassName = L"VelquinStandInChat";
    RegisterClassW(&frameClass);
    WNDCLASSW keysClass{};
    keysClass.lpfnWndProc = keysProc;
    keysClass.hInstance = instance;
    keysClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    keysClass.lpszClassName = L"VelquinKeysOnly";
    RegisterClassW(&keysClass);

    g_frame = CreateWindowExW(0, frameClass.lpszClassName, argv[3], WS_OVERLAPPEDWINDOW, x, y, 300, 200, nullptr,
                              nullptr, instance, nullptr);
    g_control = CreateWindowExW(0, keys ? keysClass.lpszClassName : L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | (keys ? 0 : ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL), 10,
                                10, 260, 130, g_frame, nullptr, instance, nullptr);
    ShowWindow(g_frame, SW_SHOWNORMAL);
    UpdateWindow(g_frame);
    std::printf("ready %llu %llu\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(g_frame)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(g_control)));
    std::fflush(stdout);
    CreateThread(nullptr, 0, watchInput, nullptr, 0, nullptr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
