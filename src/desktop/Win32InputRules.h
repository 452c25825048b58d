#pragma once
// The choices of typing on Windows that need no window, apart so that they are tested alone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velquin::desktop::win32 {

// The longest start of text that takes at most maxBytes in codePage, never cutting a character (a
// surrogate pair is one).
std::wstring cutToCodePage(std::wstring_view text, unsigned codePage, std::size_t maxBytes);

enum class Route {
    posted,      // WM_CHAR posted to the window: reaches it alone, whatever has the focus
    foreground,  // the window brought forward and keyboard input sent while it stays there
};
// From the picked control's answer to WM_GETDLGCODE (nullopt: none in time): a control that wants
// characters or keeps a selection (an edit box) reads posted characters; anything else, a window
// that draws its own controls above all, is given keyboard input.
Route routeFor(std::optional<std::uintptr_t> dialogCode);

// Whether Windows drops our input to a process whose integrity level is target (nullopt: its process
// could not be asked, which already means higher rights) while ours is own (nullopt: unknown, so no
// comparison).
bool inputRefused(std::optional<std::uint32_t> target, std::optional<std::uint32_t> own);

}  // namespace velquin::desktop::win32
