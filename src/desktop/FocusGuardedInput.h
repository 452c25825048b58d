#pragma once
// The rule that makes typing into another program's window safe, over any desktop's KeyExecutor:
// the window is given the focus first (nothing is typed when it does not take it); before each key
// the focus is checked to be still inside it, with the focus held from the check until the key has
// been handled; the moment it has left (or the desktop refuses a key), typing stops (nothing more is typed anywhere)
// and the text is reported interrupted. An Enter that ends a text is pressed only if the text went in whole and the
// focus is still there, never by taking the focus back.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "desktop/KeyExecutor.h"
#include "desktop/WindowInput.h"

namespace velquin::desktop {

class FocusGuardedInput final : public WindowInput {
public:
    explicit FocusGuardedInput(std::unique_ptr<KeyExecutor> executor);
    ~FocusGuardedInput() override;

    Typed typeText(WindowHandle window, const std::string& gbkText) override;
    void pressKey(WindowHandle window, int keyCode, int flagFirst, int flagSecond) override;

private:
    // False when the focus has left target (the key is not pressed); true for no key at all.
    bool pressWhileFocused(WindowHandle target, std::optional<KeyExecutor::Key> key);

    struct LastText {
        WindowHandle window = 0;
        Typed typed = Typed::nowhere;
    };
    std::mutex m_mutex;  // worker threads type one at a time
    std::unique_ptr<KeyExecutor> m_executor;
    LastText m_text;
};

}  // namespace velquin::desktop
