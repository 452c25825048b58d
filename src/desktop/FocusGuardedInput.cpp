#include "desktop/FocusGuardedInput.h"

namespace velquin::desktop {

FocusGuardedInput::FocusGuardedInput(std::unique_ptr<KeyExecutor> executor) : m_executor(std::move(executor)) {}

FocusGuardedInput::~FocusGuardedInput() {
    std::lock_guard lock(m_mutex);
    m_executor.reset();
}

WindowInput::Typed FocusGuardedInput::typeText(WindowHandle window, const std::string& gbkText) {
    std::lock_guard lock(m_mutex);
    m_executor->begin(KeyExecutor::Input::text);
    m_text = {window, Typed::nowhere};
    const WindowHandle target = m_executor->activate(window);
    if (target == 0) return Typed::nowhere;
    m_text.typed = Typed::whole;
    const std::size_t count = m_executor->loadText(gbkText);
    for (std::size_t at = 0; at < count && m_text.typed == Typed::whole;) {
        for (const std::size_t end = m_executor->prepareKeys(at); at < end; ++at) {
            if (!pressWhileFocused(target, m_executor->keyAt(at))) {
                m_text.typed = Typed::interrupted;
                break;
            }
        }
    }
    m_executor->end(KeyExecutor::Input::text);
    return m_text.typed;
}

void FocusGuardedInput::pressKey(WindowHandle window, int keyCode, int, int) {
    if (keyCode != kEnterKey) return;
    std::lock_guard lock(m_mutex);
    m_executor->begin(KeyExecutor::Input::key);
    WindowHandle target = 0;
    if (window != 0 && window == m_text.window) {
        if (m_text.typed != Typed::whole) return;
        target = m_executor->targetOf(window);
    } else {
        m_text = {};
        target = m_executor->activate(window);
    }
    if (target == 0) return;
    if (!pressWhileFocused(target, m_executor->returnKey()) && m_text.window == window)
        m_text.typed = Typed::interrupted;
    m_executor->end(KeyExecutor::Input::key);
}

bool FocusGuardedInput::pressWhileFocused(WindowHandle target, std::optional<KeyExecutor::Key> key) {
    if (!key) return true;
    m_executor->holdFocus();
    const bool pressed = m_executor->focusInside(target) && m_executor->press(*key);
    m_executor->releaseFocus();
    return pressed;
}

}  // namespace velquin::desktop
