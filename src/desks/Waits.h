#pragma once
// How a desk's routine that runs both from a window handler and on a worker's thread (the release of
// the list) waits for its requests and pauses: a handler keeps the window painting, a worker waits on
// its own thread and ends at a stop request.
#include <chrono>
#include <functional>

#include "core/ApiClient.h"

namespace velquin {
class Clock;
}
namespace velquin::gui {
class WorkerContext;
}

namespace velquin::desks {

class Waits {
public:
    Waits() = default;
    virtual ~Waits() = default;
    Waits(const Waits&) = delete;
    Waits& operator=(const Waits&) = delete;

    // Runs request with this road's client, which every request of the road shares.
    virtual void request(const std::function<void(ApiClient&)>& request) = 0;
    // False when the road is to end.
    virtual bool pause(std::chrono::milliseconds duration) = 0;
};

// From a window handler: runResponsive and waitResponsive on clock.
class HandlerWaits final : public Waits {
public:
    explicit HandlerWaits(Clock& clock);
    void request(const std::function<void(ApiClient&)>& request) override;
    bool pause(std::chrono::milliseconds duration) override;

private:
    Clock& m_clock;
    ApiClient m_client;
};

// On a worker's thread: its client, its pauses, its stop request.
class WorkerWaits final : public Waits {
public:
    explicit WorkerWaits(gui::WorkerContext& worker) : m_worker(worker) {}
    void request(const std::function<void(ApiClient&)>& request) override;
    bool pause(std::chrono::milliseconds duration) override;

private:
    gui::WorkerContext& m_worker;
};

}  // namespace velquin::desks
