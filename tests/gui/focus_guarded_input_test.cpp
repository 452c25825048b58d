// The typing rule above every desktop, over an executor that records what it is asked: every key is
// pressed only inside a hold, after a check that found the focus inside the target; typing stops at
// the first failed check; an Enter that ends a text never takes the focus back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/FocusGuardedInput.h"
#include "desktop/KeyExecutor.h"

using namespace velquin;
using desktop::KeyExecutor;
using Typed = desktop::WindowInput::Typed;

namespace {

// The executor's target of a window is the window's handle times ten.
constexpr desktop::WindowHandle kWindow = 7, kOther = 8;
// The code returnKey() hands out and press() logs as "press Return". No text in the cases holds
// byte 13, so a typed character cannot be mistaken for the Enter.
constexpr std::uint32_t kReturn = 13;

// What the fake desktop does and what it was asked.
struct Desk {
    bool takesFocus = true;
    int checksInside = 0;  // the focus leaves after this many checks
    std::vector<std::string> log;
};

// A text's key per byte; '?' is a character the desktop cannot type, '!' one whose press it refuses. Keys are made
// pressable two at a time, so that a text runs over several preparations.
class RecordingExecutor final : public KeyExecutor {
public:
    explicit RecordingExecutor(Desk& desk) : m_desk(desk) {}

    void begin(Input input) override { note(input == Input::text ? "begin text" : "begin key"); }
    void end(Input input) override { note(input == Input::text ? "end text" : "end key"); }
    desktop::WindowHandle activate(desktop::WindowHandle window) override {
        note("activate " + std::to_string(window));
        // The conditional takes the whole && as its test: window 7 gives 70, while a refusing desk
        // or handle 0 gives 0.
        return m_desk.takesFocus && window != 0 ? window * 10 : 0;
    }
    // Answers without consulting takesFocus. Its own log entry tells an Enter that goes on where
    // the text ended ("target of 7") from one that takes the focus itself ("activate 8").
    desktop::WindowHandle targetOf(desktop::WindowHandle window) override {
        note("target of " + std::to_string(window));
        return window * 10;
    }
    bool focusInside(desktop::WindowHandle target) override {
        // Counts down after the comparison: starting at 1, the first check sees 1 > 0 and is
        // inside, the second sees 0 and has left. The count goes on below zero, so a focus once
        // lost stays lost.
        const bool inside = m_desk.checksInside-- > 0;
        note("check " + std::to_string(target) + (inside ? " inside" : " left"));
        return inside;
    }
    void holdFocus() override { note("hold"); }
    void releaseFocus() override { note("release"); }
    // Like prepareKeys() and keyAt() it logs nothing, so the expected logs do not depend on how
    // the text is split up.
    std::size_t loadText(const std::string& gbkText) override {
        m_text = gbkText;
        return m_text.size();
    }
    // Answers the end of the prepared range, capped at the text's length: for "abc", from 0 gives
    // 2, then from 2 gives 3, not 4.
    std::size_t prepareKeys(std::size_t from) override { return std::min(from + 2, m_text.size()); }
    std::optional<Key> keyAt(std::size_t index) override {
        if (m_text[index] == '?') return std::nullopt;
        return Key{static_cast<std::uint32_t>(m_text[index]), false};
    }
    std::optional<Key> returnKey() override { return Key{kReturn, false}; }
    // Logs before it refuses, so the '!' of "a!b" appears as pressed although the answer is false
    // and 'b' never follows.
    bool press(Key key) override {
        note(key.code == kReturn ? std::string("press Return")
                                 : "press " + std::string(1, static_cast<char>(key.code)));
        return key.code != '!';
    }

private:
    void note(std::string entry) { m_desk.log.push_back(std::move(entry)); }
    // Held by reference: the test reads the log after the executor is gone, so the desk has to
    // outlive it.
    Desk& m_desk;
    std::string m_text;
};

// The log of one key that passed its check. It serves for the refused '!' too, because the focus
// is released after a failed press as well.
std::vector<std::string> guardedPress(const char* target, const std::string& key) {
    return {"hold", std::string("check ") + target + " inside", "press " + key, "release"};
}

// The left side comes by value, so a chain such as typeAbc + guardedPress(...) grows a copy and
// typeAbc stays as it is for the next case.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(FocusGuardedInput, ChecksBeforeEveryKeyAndStopsWhenTheFocusLeaves) {
    using Steps = std::function<void(desktop::WindowInput&, std::vector<Typed>&)>;
    // The step runs after this lambda has returned, so window and text are captured by copy.
    const auto text = [](desktop::WindowHandle window, std::string typed) -> Steps {
        return [=](desktop::WindowInput& input, std::vector<Typed>& results) {
            results.push_back(input.typeText(window, typed));
        };
    };
    const auto enter = [](desktop::WindowHandle window, int key = desktop::kEnterKey) -> Steps {
        return [=](desktop::WindowInput& input, std::vector<Typed>&) { input.pressKey(window, key, 4, 1); };
    };
    const std::vector<std::string> typeAbc = {"begin text", "activate 7"};
    struct Case {
        const char* name;
        bool takesFocus;
        // 1000 is more checks than a case makes, so the focus stays; 3 lets a, b and c through and
        // fails at the Enter.
        int checksInside;
        std::vector<Steps> steps;
        std::vector<Typed> typed;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"a whole text, then its Enter without taking the focus again",
         true,
         1000,
         {text(kWindow, "abc"), enter(kWindow)},
         {Typed::whole},
         typeAbc + guardedPress("70", "a") + guardedPress("70", "b") + guardedPress("70", "c") +
             std::vector<std::string>{"end text", "begin key", "target of 7"} + guardedPress("70", "Return") +
             std::vector<std::string>{"end key"}},
        {"the focus leaves before the second key: nothing more, nor the Enter",
         true,
         1,
         {text(kWindow, "abc"), enter(kWindow)},
         {Typed::interrupted},
         typeAbc + guardedPress("70", "a") +
             std::vector<std::string>{"hold", "check 70 left", "release", "end text", "begin key"}},
        {"the focus leaves at the Enter",
         true,
         3,
         {text(kWindow, "abc"), enter(kWindow), enter(kWindow)},
         {Typed::whole},
         typeAbc + guardedPress("70", "a") + guardedPress("70", "b") + guardedPress("70", "c") +
             std::vector<std::string>{"end text", "begin key", "target of 7", "hold", "check 70 left", "release",
                                      "end key", "begin key"}},
        {"a window that does not take the focus gets nothing, nor its Enter",
         false,
         1000,
         {text(kWindow, "abc"), enter(kWindow)},
         {Typed::nowhere},
         {"begin text", "activate 7", "begin key"}},
        {"handle 0 gets nothing",
         true,
         1000,
         {text(0, "abc"), enter(0)},
         {Typed::nowhere},
         {"begin text", "activate 0", "begin key", "activate 0"}},
        {"a character the desktop cannot type is left out unchecked",
         true,
         1000,
         {text(kWindow, "a?b")},
         {Typed::whole},
         typeAbc + guardedPress("70", "a") + guardedPress("70", "b") + std::vector<std::string>{"end text"}},
        {"an Enter for another window takes the focus for itself",
         true,
         1000,
         {text(kWindow, "a"), enter(kOther)},
         {Typed::whole},
         typeAbc + guardedPress("70", "a") + std::vector<std::string>{"end text", "begin key", "activate 8"} +
             guardedPress("80", "Return") + std::vector<std::string>{"end key"}},
        {"a key the desktop refuses: nothing more, nor the Enter",
         true,
         1000,
         {text(kWindow, "a!b"), enter(kWindow)},
         {Typed::interrupted},
         typeAbc + guardedPress("70", "a") + guardedPress("70", "!") +
             std::vector<std::string>{"end text", "begin key"}},
        {"keys other than Enter are not pressed", true, 1000, {enter(kWindow, 65)}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk{c.takesFocus, c.checksInside, {}};
        std::vector<Typed> typed;
        {
            // Destroyed at the end of this block, so whatever it asks of the executor on its way
            // out is in the log before the comparison.
            desktop::FocusGuardedInput input(std::make_unique<RecordingExecutor>(desk));
            // The steps of a case share one input, since an Enter's treatment depends on how the
            // text before it ended.
            for (const auto& step : c.steps) step(input, typed);
        }
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(desk.log, c.log);
    }
}

}  // namespace
