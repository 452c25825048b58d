/*
 * Runs a worker's body on its own thread, once per start, and joins that thread when the worker
 * stops or dies.
 */
#include "gui/Worker.h"

#include "core/PlatformApi.h"

namespace velquin::gui {

WorkerContext::WorkerContext(const PlatformClient& platform, Clock& clock, UiInvoker& invoker, std::stop_token stop)
    : m_platform(platform),
      m_clock(clock),
      m_invoker(invoker),
      m_stop(std::move(stop)),
      m_api(platform.deployment().segmentCaFile, m_stop) {}

Worker::Worker(const PlatformClient& platform, Clock& clock, Body body)
    : m_platform(platform), m_clock(clock), m_body(std::move(body)), m_invoker(std::make_unique<UiInvoker>()) {}

Worker::~Worker() {
    stop();
}

bool Worker::start() {
    if (m_running.load()) return false;
    // A finished run leaves its thread joinable until someone joins it; this join returns almost
    // at once.
    if (m_thread.joinable()) m_thread.join();
    m_running = true;
    m_thread = std::jthread([this](std::stop_token stop) {
        {
            WorkerContext context(m_platform, m_clock, *m_invoker, std::move(stop));
            m_body(context);
        }
        // Cleared after the inner scope has destroyed the context, so a worker reported as idle
        // holds no request object any more.
        m_running = false;
    });
    return true;
}

void Worker::stop() {
    m_thread.request_stop();
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace velquin::gui
