#pragma once
// What the Windows picker and the Windows typing share: how typing reaches a picked window (chosen at
// the pick, kept for typing) and whether Windows lets our input reach it at all.
#include <windows.h>

#include "desktop/Win32InputRules.h"
#include "desktop/WindowInput.h"

namespace velquin::desktop::win32 {

inline HWND toHwnd(WindowHandle handle) {
    return reinterpret_cast<HWND>(handle);
}

// Asks window now which route suits it and keeps the answer for typing into it.
Route chooseRoute(HWND window);
// The route kept for window, chosen now when it has none (a handle that never came from a pick).
Route routeOf(HWND window);

// Whether window's program runs with higher rights than ours (Windows drops what we send it).
bool inputRefusedBy(HWND window);

}  // namespace velquin::desktop::win32
