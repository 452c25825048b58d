#include "reception/CodePollingWorker.h"

#include "core/PlatformApi.h"
#include "core/ReceiveRules.h"
#include "reception/ReceiveDesk.h"

namespace velquin::reception {

namespace {

// One row's turn; false when the worker is to end. Two window-thread calls: the read that decides and
// marks the row "读取中" (shown while the request is under way, so it must come before it), and the
// write of the reply, which also gives back what forwarding types.
bool visitRow(gui::WorkerContext& worker, ReceiveDesk& desk, int row) {
    const auto ticket = worker.runOnUi([&desk, &worker, row] { return desk.beginPoll(row, worker.clock()); });
    if (!ticket) return false;
    if (!*ticket) return true;
    if (!worker.pause(CodePolling::kBeforeRequest)) return false;
    const PollReply poll = worker.platform().pollSms(worker.api(), (*ticket)->projectId, (*ticket)->key.number);
    const auto typing = worker.runOnUi([&desk, &ticket, &poll] { return desk.recordPoll(**ticket, poll); });
    if (!typing) return false;
    // On this thread: typing takes its time and the window keeps painting meanwhile.
    if (*typing) (*typing)(worker);
    return true;
}

}  // namespace

void CodePolling::run(gui::WorkerContext& worker, ReceiveDesk& desk) {
    while (!worker.stopRequested()) {
        const auto rows = worker.runOnUi([&desk] { return desk.rows().count(); });
        if (!rows) return;
        for (int row = 0; row < *rows; ++row) {
            if (!visitRow(worker, desk, row)) return;
            if (!worker.pause(kAfterRow)) return;
        }
        if (!worker.pause(kAfterPass)) return;
    }
}

}  // namespace velquin::reception
