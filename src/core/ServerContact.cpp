#include "core/ServerContact.h"

#include "core/Clock.h"

namespace velquin {

void ServerContact::record(bool answered) {
    const std::lock_guard lock(m_mutex);
    if (answered && m_clock) m_state.lastReply = m_clock->now();
    if (m_state.failing == !answered) return;
    m_state.failing = !answered;
    // Under the lock, so that unwatch cannot return while a report is on its way.
    if (m_watcher) m_watcher(m_state);
}

ContactState ServerContact::state() const {
    const std::lock_guard lock(m_mutex);
    return m_state;
}

void ServerContact::watch(Clock& clock, Watcher watcher) {
    const std::lock_guard lock(m_mutex);
    m_clock = &clock;
    m_watcher = std::move(watcher);
}

void ServerContact::unwatch() {
    const std::lock_guard lock(m_mutex);
    m_clock = nullptr;
    m_watcher = nullptr;
}

}  // namespace velquin
