// Typing on Windows, the choices that need no window: the title cut to the local code page's bytes,
// the route from the picked control's answer, and whose rights make Windows drop our input.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "desktop/Win32InputRules.h"

using namespace velquin::desktop::win32;

namespace {

TEST(Win32TitleCut, AtMostTheBytesNeverHalfACharacter) {
    const std::wstring chinese(128, L'聊');  // two bytes each in code page 936
    EXPECT_EQ(cutToCodePage(chinese, 936, 255), std::wstring(127, L'聊'));
    EXPECT_EQ(cutToCodePage(L"a" + chinese.substr(1), 936, 255), L"a" + chinese.substr(1));
    EXPECT_EQ(cutToCodePage(std::wstring(300, L'x'), 936, 255), std::wstring(255, L'x'));
    struct Case {
        const wchar_t* title;
        unsigned codePage;
        std::size_t max;
        const wchar_t* cut;
    };
    for (const Case& c : {
             Case{L"QQ聊天 - 测试群", 936, 255, L"QQ聊天 - 测试群"},
             Case{L"验证码", CP_UTF8, 8, L"验证"},  // three bytes each there
             Case{L"ab聊", 936, 3, L"ab"},
             Case{L"", 936, 255, L""},
         }) {
        EXPECT_EQ(cutToCodePage(c.title, c.codePage, c.max), std::wstring_view(c.cut));
    }
    // A character beyond the BMP is one pair: cut before it or after it, never inside.
    const std::wstring paired =
        L"ab\xD83D\xDE00"
        L"c";
    for (std::size_t max = 0; max < 8; ++max) {
        SCOPED_TRACE(max);
        const std::wstring cut = cutToCodePage(paired, CP_UTF8, max);
        EXPECT_TRUE(cut.size() != 3) << "a lone high surrogate";
        EXPECT_EQ(cut, paired.substr(0, cut.size()));
    }
    EXPECT_EQ(cutToCodePage(paired, CP_UTF8, 6), L"ab\xD83D\xDE00");
}

TEST(Win32Route, EditBoxesArePostedToTheRestGetKeyboardInput) {
    struct Case {
        std::optional<std::uintptr_t> answer;
        Route route;
    };
    for (const Case& c : {
             Case{std::nullopt, Route::foreground},  // no answer in time
             Case{0, Route::foreground},             // a window that draws its own controls
             Case{DLGC_WANTCHARS, Route::posted},
             Case{DLGC_HASSETSEL, Route::posted},
             Case{DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS, Route::posted},  // EDIT
             Case{DLGC_WANTALLKEYS, Route::foreground},
             Case{DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, Route::foreground},
         }) {
        SCOPED_TRACE(c.answer ? static_cast<long long>(*c.answer) : -1);
        EXPECT_EQ(routeFor(c.answer), c.route);
    }
}

TEST(Win32Rights, OnlyAHigherOrUnknownTargetRefusesOurInput) {
    constexpr std::uint32_t low = SECURITY_MANDATORY_LOW_RID, medium = SECURITY_MANDATORY_MEDIUM_RID,
                            high = SECURITY_MANDATORY_HIGH_RID, system = SECURITY_MANDATORY_SYSTEM_RID;
    struct Case {
        std::optional<std::uint32_t> target, own;
        bool refused;
    };
    for (const Case& c : {
             Case{high, medium, true}, Case{system, high, true},
             Case{std::nullopt, medium, true},  // its process cannot even be asked
             Case{medium, medium, false}, Case{low, medium, false}, Case{medium, high, false},
             Case{high, std::nullopt, false},  // nothing to compare with
         }) {
        EXPECT_EQ(inputRefused(c.target, c.own), c.refused);
    }
}

}  // namespace
