#pragma once
#include <QPointer>
#include <chrono>

#include "gui/Worker.h"

namespace velquin {
class PlatformClient;
}  // namespace velquin

namespace velquin::mainwindow {
class StatusParts;

// Asks for the account's balance over and over, with a random pause of 7 to 19 seconds in between,
// and shows it in the status bar.
class BalanceRefreshWorker final {
public:
    static constexpr std::chrono::milliseconds kShortestPause{7000};
    static constexpr std::chrono::milliseconds kLongestPause{19000};

    BalanceRefreshWorker(const PlatformClient& platform, Clock& clock, StatusParts* status);
    BalanceRefreshWorker(const BalanceRefreshWorker&) = delete;
    BalanceRefreshWorker& operator=(const BalanceRefreshWorker&) = delete;

    void start() { m_worker.start(); }
    void stop() { m_worker.stop(); }
    bool isRunning() const { return m_worker.isRunning(); }

    static std::chrono::milliseconds nextPause(Clock& clock);

private:
    void run(gui::WorkerContext& context);

    QPointer<StatusParts> m_status;  // touched on the window thread only
    gui::Worker m_worker;            // last: its thread ends before the members above go
};

}  // namespace velquin::mainwindow
