#pragma once
// The backbone of every background worker: its own thread, its own request object, a stop token, the
// app's clock, and one way to touch controls: an operation run on the window thread while the
// worker waits. The product never stops its workers; tests and orderly shutdown do.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

#include "core/ApiClient.h"
#include "core/Clock.h"
#include "gui/UiInvoker.h"

namespace velquin {
class PlatformClient;
}

namespace velquin::gui {

// Everything a worker's body works with; it lives on the worker's thread for one run.
class WorkerContext final {
public:
    WorkerContext(const PlatformClient& platform, Clock& clock, UiInvoker& invoker, std::stop_token stop);
    WorkerContext(const WorkerContext&) = delete;
    WorkerContext& operator=(const WorkerContext&) = delete;

    const PlatformClient& platform() const { return m_platform; }
    ApiClient& api() { return m_api; }
    Clock& clock() { return m_clock; }
    bool stopRequested() const { return m_stop.stop_requested(); }

    // A pause on the worker's clock; false when it ended because stop was requested.
    bool pause(std::chrono::milliseconds duration) { return m_clock.pause(duration, m_stop); }

    // Runs operation on the window thread and waits for it. Gives nothing (false / nullopt) only when
    // stop was requested before the window thread took the operation up; it then never runs.
    template <class F>
    UiResult<F> runOnUi(F&& operation) {
        return m_invoker.call(std::forward<F>(operation), m_stop);
    }

private:
    const PlatformClient& m_platform;
    Clock& m_clock;
    UiInvoker& m_invoker;
    std::stop_token m_stop;
    ApiClient m_api;  // after m_stop: its exchanges end when the worker is asked to stop
};

class Worker final {
public:
    using Body = std::function<void(WorkerContext&)>;

    // On the window thread. The body runs on the worker's thread once per start(). platform and clock
    // outlive the worker.
    Worker(const PlatformClient& platform, Clock& clock, Body body);
    ~Worker();  // requests stop and joins
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Starts a run; false while the previous run is still going.
    bool start();
    // Requests stop and waits for the run to end. Safe on the window thread: a worker waiting for a
    // control operation gives it up, and one waiting for a reply gets an empty one at once.
    void stop();
    bool isRunning() const { return m_running.load(); }

private:
    const PlatformClient& m_platform;
    Clock& m_clock;
    Body m_body;
    std::unique_ptr<UiInvoker> m_invoker;
    std::atomic<bool> m_running{false};
    std::jthread m_thread;
};

}  // namespace velquin::gui

namespace velquin::gui {

// One of a tab's workers: Job's body (static void run(WorkerContext&, Subject&)) run on a thread of its
// own against the object it works for, which outlives the worker. Job holds the body's pauses.
template <class Job>
class JobWorker final {
public:
    using Subject = typename Job::Subject;

    JobWorker(const PlatformClient& platform, Clock& clock, Subject& subject)
        : m_worker(platform, clock, [&subject](WorkerContext& context) { Job::run(context, subject); }) {}
    JobWorker(const JobWorker&) = delete;
    JobWorker& operator=(const JobWorker&) = delete;

    void start() { m_worker.start(); }
    // Window thread: a run that has finished its last control operation is joined first, so a start
    // right after it is never lost.
    void restart() {
        if (m_worker.isRunning()) m_worker.stop();
        m_worker.start();
    }
    void stop() { m_worker.stop(); }
    bool isRunning() const { return m_worker.isRunning(); }

private:
    Worker m_worker;
};

}  // namespace velquin::gui
