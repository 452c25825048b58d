#include "mainwindow/BalanceRefreshWorker.h"

#include "core/PlatformApi.h"
#include "core/Session.h"
#include "mainwindow/StatusParts.h"

namespace velquin::mainwindow {

BalanceRefreshWorker::BalanceRefreshWorker(const Session& session, StatusParts* status)
    : m_status(status), m_worker(session, [this](gui::WorkerContext& context) { run(context); }) {}

std::chrono::milliseconds BalanceRefreshWorker::nextPause(Clock& clock) {
    return std::chrono::milliseconds(clock.random(kShortestPause.count(), kLongestPause.count()));
}

void BalanceRefreshWorker::run(gui::WorkerContext& context) {
    const Session& session = context.session();
    do {
        if (const auto reply = api::balance(context.api(), session)) {
            context.runOnUi([this, &reply] {
                if (m_status) m_status->showBalance(reply->balance, reply->withdrawable);
            });
        }
    } while (context.pause(nextPause(context.clock())));
}

}  // namespace velquin::mainwindow
