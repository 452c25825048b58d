/*
 * Fetches the balance on a worker thread and shows it on the window thread, then pauses for a
 * random time.
 */
#include "mainwindow/BalanceRefreshWorker.h"

#include "core/PlatformApi.h"
#include "mainwindow/StatusParts.h"

namespace velquin::mainwindow {

BalanceRefreshWorker::BalanceRefreshWorker(const PlatformClient& platform, Clock& clock, StatusParts* status)
    : m_status(status), m_worker(platform, clock, [this](gui::WorkerContext& context) { run(context); }) {}

std::chrono::milliseconds BalanceRefreshWorker::nextPause(Clock& clock) {
    return std::chrono::milliseconds(clock.random(kShortestPause.count(), kLongestPause.count()));
}

void BalanceRefreshWorker::run(gui::WorkerContext& context) {
    const PlatformClient& platform = context.platform();
    // Asks first and pauses afterwards, so a balance appears soon after start; a stop request
    // makes pause() return false and ends the loop.
    do {
        if (const auto reply = platform.balance(context.api())) {
            // Capturing reply by reference is sound because runOnUi() waits for the operation or
            // drops it.
            context.runOnUi([this, &reply] {
                if (m_status) m_status->showBalance(reply->balance, reply->withdrawable);
            });
        }
    } while (context.pause(nextPause(context.clock())));
}

}  // namespace velquin::mainwindow
