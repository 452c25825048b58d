#pragma once
// Closes every modal window as soon as it is up and ready (after an optional action on it), so that a
// test can open the windows that the shell shows with exec() without blocking. Nothing waits inside a
// poll: a window that is busy with a request is simply looked at again on the next one.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace velquin::test {

class ModalCloser final {
public:
    using Action = std::function<void(QWidget*)>;
    using Ready = std::function<bool(QWidget*)>;

    explicit ModalCloser(Action action = {}, Ready ready = {})
        : m_action(std::move(action)), m_ready(std::move(ready)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }
    ModalCloser(const ModalCloser&) = delete;
    ModalCloser& operator=(const ModalCloser&) = delete;

    // Class names of the windows closed so far, in order.
    const std::vector<std::string>& closed() const { return m_closed; }

private:
    void poll() {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || m_busy) return;
        // Bounded: a window that never gets ready is closed after ten seconds all the same.
        if (m_ready && !m_ready(window) && ++m_waited < kMostPolls) return;
        m_waited = 0;
        m_busy = true;  // the action may wait for a request, and timers fire meanwhile
        m_closed.emplace_back(window->metaObject()->className());
        if (m_action) m_action(window);
        window->close();
        m_busy = false;
    }

    static constexpr int kMostPolls = 1000;

    Action m_action;
    Ready m_ready;
    int m_waited = 0;
    QTimer m_timer;
    std::vector<std::string> m_closed;
    bool m_busy = false;
};

}  // namespace velquin::test
