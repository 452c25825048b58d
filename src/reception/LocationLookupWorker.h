#pragma once
// Fills the province column of every listed number once, from the phone-segment service over HTTPS,
// forever: one lookup at a time, the list read again every 500 ms.
#include <chrono>

#include "gui/Worker.h"

namespace velquin::reception {

class NumberBoard;

class LocationLookupWorker final {
public:
    static constexpr std::chrono::milliseconds kAfterPass{500};

    LocationLookupWorker(const PlatformClient& platform, Clock& clock, NumberBoard& board);
    LocationLookupWorker(const LocationLookupWorker&) = delete;
    LocationLookupWorker& operator=(const LocationLookupWorker&) = delete;

    void start() { m_worker.start(); }
    void stop() { m_worker.stop(); }
    bool isRunning() const { return m_worker.isRunning(); }

private:
    void run(gui::WorkerContext& context);

    NumberBoard& m_board;
    gui::Worker m_worker;  // last
};

}  // namespace velquin::reception
