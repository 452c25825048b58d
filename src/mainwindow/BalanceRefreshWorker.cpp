#include "mainwindow/BalanceRefreshWorker.h"

#include "core/Session.h"
#include "mainwindow/StatusParts.h"

namespace velquin {

BalanceRefreshWorker::BalanceRefreshWorker(const Session& session, StatusParts* status)
    : m_status(status), m_worker(session, [this](gui::WorkerContext& context) { run(context); }) {}

std::chrono::milliseconds BalanceRefreshWorker::nextPause(Clock& clock) {
    return std::chrono::milliseconds(clock.random(kShortestPause.count(), kLongestPause.count()));
}

void BalanceRefreshWorker::run(gui::WorkerContext& context) {
    const Session& session = context.session();
    do {
        const ApiReply reply = context.api().call(session.endpoints.userEndpoint, "yh_gx", session.credentials());
        const auto fields = reply.fields();
        if (fields.size() >= 2) {
            context.runOnUi([this, &fields] {
                if (m_status) m_status->showBalance(fields[0], fields[1]);
            });
        }
    } while (context.pause(nextPause(context.clock())));
}

}  // namespace velquin
