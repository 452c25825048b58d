/*
 * Decisions computed from the arguments alone: how much text fits a byte limit, which route typing
 * takes, and whether input is refused.
 */
#include "desktop/Win32InputRules.h"

#include <windows.h>

namespace velquin::desktop::win32 {

std::wstring cutToCodePage(std::wstring_view text, unsigned codePage, std::size_t maxBytes) {
    std::size_t end = 0, bytes = 0;
    while (end < text.size()) {
        const bool pair = end + 1 < text.size() && IS_HIGH_SURROGATE(text[end]) && IS_LOW_SURROGATE(text[end + 1]);
        const int units = pair ? 2 : 1;
        const int length = ::WideCharToMultiByte(codePage, 0, text.data() + end, units, nullptr, 0, nullptr, nullptr);
        const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 1;  // unconvertible: one "?"
        // Stops before the character that would overflow: with 1 byte used, a 2-byte character and
        // maxBytes 2, 3 > 2 keeps only the first.
        if (bytes + size > maxBytes) break;
        bytes += size;
        end += static_cast<std::size_t>(units);
    }
    return std::wstring(text.substr(0, end));
}

Route routeFor(std::optional<std::uintptr_t> dialogCode) {
    if (dialogCode && (*dialogCode & (DLGC_WANTCHARS | DLGC_HASSETSEL)) != 0) return Route::posted;
    return Route::foreground;
}

bool inputRefused(std::optional<std::uint32_t> target, std::optional<std::uint32_t> own) {
    if (!own) return false;
    // Equal levels pass; only a strictly higher or unknown target is refused.
    return !target || *target > *own;
}

}  // namespace velquin::desktop::win32
