// The counted hold on a window alone: nested, overlapping and released out of order, the window is
// enabled again only when the last hold has gone.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <optional>

#include "gui/WindowBusy.h"

using velquin::gui::WindowBusy;

namespace {

// The count belongs to the window and not to the object holding it: two holds give 2, and the end
// of the inner one leaves 1 with the window still disabled.
TEST(WindowBusy, NestedHoldsEnableTheWindowWhenTheOuterOneEnds) {
    QWidget window;
    {
        const WindowBusy outer(&window);
        EXPECT_FALSE(window.isEnabled());
        {
            const WindowBusy inner(&window);
            EXPECT_EQ(WindowBusy::holders(&window), 2);
        }
        EXPECT_FALSE(window.isEnabled());
        EXPECT_EQ(WindowBusy::holders(&window), 1);
    }
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(WindowBusy::holders(&window), 0);
}

TEST(WindowBusy, OverlappingHoldsReleasedOutOfOrder) {
    QWidget window;
    // optional allows each hold to be ended by hand, in an order that nested scopes could not
    // give: second, first, third.
    std::optional<WindowBusy> first, second, third;
    first.emplace(&window);
    second.emplace(&window);
    third.emplace(&window);
    EXPECT_EQ(WindowBusy::holders(&window), 3);
    second.reset();
    EXPECT_FALSE(window.isEnabled());
    first.reset();
    EXPECT_FALSE(window.isEnabled());
    EXPECT_EQ(WindowBusy::holders(&window), 1);
    third.reset();
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(WindowBusy::holders(&window), 0);
}

TEST(WindowBusy, AnEarlyReturnGivesTheHoldBack) {
    QWidget window;
    const auto handler = [&window](bool leaveEarly) {
        const WindowBusy busy(&window);
        if (leaveEarly) return false;
        // Evaluated while the hold still exists, so it has to return false.
        return window.isEnabled();
    };
    EXPECT_FALSE(handler(false));
    // handler(true) returns false through the early exit, so the result rests on isEnabled(),
    // which is evaluated after the hold has ended.
    EXPECT_TRUE(handler(true) || window.isEnabled());
    EXPECT_TRUE(window.isEnabled());
}

TEST(WindowBusy, AHoldOnAWindowThatWentOrOnNoneIsHarmless) {
    {
        const WindowBusy none(nullptr);
        EXPECT_EQ(WindowBusy::holders(nullptr), 0);
    }
    // Both live on the heap so that the window can be destroyed before its hold; the hold must
    // notice that and leave the window alone.
    auto window = std::make_unique<QWidget>();
    auto busy = std::make_unique<WindowBusy>(window.get());
    window.reset();
    busy.reset();  // nothing to enable any more
    SUCCEED();
}

}  // namespace
