#pragma once
// Fills the province column of every listed number once, from the phone-segment service over HTTPS,
// forever: one lookup at a time, the list read again every 500 ms.
#include <chrono>

#include "gui/Worker.h"

namespace velquin::reception {

class ReceivePage;

class LocationLookupWorker final {
public:
    static constexpr std::chrono::milliseconds kAfterPass{500};

    explicit LocationLookupWorker(ReceivePage& page);
    LocationLookupWorker(const LocationLookupWorker&) = delete;
    LocationLookupWorker& operator=(const LocationLookupWorker&) = delete;

    void start() { m_worker.start(); }
    void stop() { m_worker.stop(); }
    bool isRunning() const { return m_worker.isRunning(); }

private:
    void run(gui::WorkerContext& context);

    ReceivePage& m_page;
    gui::Worker m_worker;  // last
};

}  // namespace velquin::reception
