#include "gui/Worker.h"

#include "core/Session.h"

namespace velquin::gui {

WorkerContext::WorkerContext(const Session& session, Clock& clock, UiInvoker& invoker, std::stop_token stop)
    : m_session(session),
      m_clock(clock),
      m_invoker(invoker),
      m_stop(std::move(stop)),
      m_api(session.config.segmentCaFile, m_stop) {}

Worker::Worker(const Session& session, Body body)
    : m_session(session),
      m_clock(session.clock ? session.clock : Clock::system()),
      m_body(std::move(body)),
      m_invoker(std::make_unique<UiInvoker>()) {}

Worker::~Worker() {
    stop();
}

bool Worker::start() {
    if (m_running.load()) return false;
    if (m_thread.joinable()) m_thread.join();
    m_running = true;
    m_thread = std::jthread([this](std::stop_token stop) {
        {
            WorkerContext context(m_session, *m_clock, *m_invoker, std::move(stop));
            m_body(context);
        }
        m_running = false;
    });
    return true;
}

void Worker::stop() {
    m_thread.request_stop();
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace velquin::gui
