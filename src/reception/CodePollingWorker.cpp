#include "reception/CodePollingWorker.h"

#include "core/PlatformApi.h"
#include "core/ReceiveRules.h"
#include "core/Session.h"
#include "reception/NumberBoard.h"

namespace velquin::reception {

namespace {

// False when the worker is to end.
bool visitRow(gui::WorkerContext& worker, NumberBoard& board, int row) {
    const auto read = worker.runOnUi([&board, row] { return board.polledRow(row); });
    if (!read) return false;
    if (!*read) return true;  // the list got shorter since the pass began
    const PolledRow& view = **read;
    if (!isWorkableProjectItem(view.item)) return true;
    switch (pollActionFor(view.status, view.takeTime, worker.clock().now())) {
        case PollAction::noTakeTime:
        case PollAction::leave:
            return true;
        case PollAction::giveUp:
            // Only the row that was aged: a reuse in between gave it a fresh take time.
            return worker.runOnUi([&board, &view] { board.giveUpRow(view.key, view.takeTime); });
        case PollAction::poll:
            break;
    }
    const auto age = numberAgeSeconds(view.takeTime, worker.clock().now());
    const std::optional<std::int64_t> left =
        age ? std::optional<std::int64_t>(kNumberLifetimeSeconds - *age) : std::nullopt;
    const auto marked = worker.runOnUi([&board, &view, left] {
        board.setSecondsLeft(view.key, left);
        return board.setCell(view.key, colStatus, readingStatus());
    });
    if (!marked) return false;
    if (!*marked) return true;  // gone before its turn
    if (!worker.pause(CodePolling::kBeforeRequest)) return false;
    const Session& session = worker.session();
    const PollReply poll =
        api::pollSms(worker.api(), session, std::to_string(projectIdOfItem(view.item)), view.key.number);
    struct Recorded {
        std::optional<ArrivedSms> sms;
        ForwardingHook* hook = nullptr;
    };
    const auto recorded = worker.runOnUi([&board, &view, &poll] {
        return Recorded{board.recordPoll(view.key, poll), board.forwardingHook()};
    });
    if (!recorded) return false;
    if (recorded->sms && recorded->hook) recorded->hook->smsArrived(worker, *recorded->sms);
    return true;
}

}  // namespace

void CodePolling::run(gui::WorkerContext& worker, NumberBoard& board) {
    while (!worker.stopRequested()) {
        const auto rows = worker.runOnUi([&board] { return board.count(); });
        if (!rows) return;
        for (int row = 0; row < *rows; ++row) {
            if (!visitRow(worker, board, row)) return;
            if (!worker.pause(kAfterRow)) return;
        }
        if (!worker.pause(kAfterPass)) return;
    }
}

}  // namespace velquin::reception
