#pragma once
// Follows the send of the number taken on the send tab, forever: every 5 s it reads the tab, asks
// yh_qm while the send is open and at most 300 s old, and writes the result, the server's text or the
// stop text back.
#include <chrono>

#include "gui/Worker.h"

namespace velquin::sending {

class SendBoard;

class SendResultPollingWorker final {
public:
    static constexpr std::chrono::milliseconds kBeforeRequest{400};
    static constexpr std::chrono::milliseconds kCycle{5000};

    SendResultPollingWorker(const PlatformClient& platform, Clock& clock, SendBoard& board);
    SendResultPollingWorker(const SendResultPollingWorker&) = delete;
    SendResultPollingWorker& operator=(const SendResultPollingWorker&) = delete;

    void start() { m_worker.start(); }
    void stop() { m_worker.stop(); }
    bool isRunning() const { return m_worker.isRunning(); }

private:
    void run(gui::WorkerContext& context);
    // One cycle without its closing wait; false when the worker is to end.
    bool cycle(gui::WorkerContext& context);

    SendBoard& m_board;
    gui::Worker m_worker;  // last
};

}  // namespace velquin::sending
