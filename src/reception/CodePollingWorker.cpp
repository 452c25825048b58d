#include "reception/CodePollingWorker.h"

#include "core/PlatformApi.h"
#include "core/ReceiveRules.h"
#include "reception/NumberBoard.h"

namespace velquin::reception {

CodePollingWorker::CodePollingWorker(const PlatformClient& platform, Clock& clock, NumberBoard& board)
    : m_board(board), m_worker(platform, clock, [this](gui::WorkerContext& context) { run(context); }) {}

void CodePollingWorker::run(gui::WorkerContext& worker) {
    while (!worker.stopRequested()) {
        const auto rows = worker.runOnUi([this] { return m_board.count(); });
        if (!rows) return;
        for (int row = 0; row < *rows; ++row) {
            if (!visitRow(worker, row)) return;
            if (!worker.pause(kAfterRow)) return;
        }
        if (!worker.pause(kAfterPass)) return;
    }
}

bool CodePollingWorker::visitRow(gui::WorkerContext& worker, int row) {
    const auto read = worker.runOnUi([this, row] { return m_board.polledRow(row); });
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
            return worker.runOnUi([this, &view] { m_board.giveUpRow(view.key, view.takeTime); });
        case PollAction::poll:
            break;
    }
    const auto age = numberAgeSeconds(view.takeTime, worker.clock().now());
    const std::optional<std::int64_t> left =
        age ? std::optional<std::int64_t>(kNumberLifetimeSeconds - *age) : std::nullopt;
    const auto marked = worker.runOnUi([this, &view, left] {
        m_board.setSecondsLeft(view.key, left);
        return m_board.setCell(view.key, colStatus, readingStatus());
    });
    if (!marked) return false;
    if (!*marked) return true;  // gone before its turn
    if (!worker.pause(kBeforeRequest)) return false;
    const PlatformClient& platform = worker.platform();
    const PollReply poll = platform.pollSms(worker.api(), std::to_string(projectIdOfItem(view.item)), view.key.number);
    struct Recorded {
        std::optional<ArrivedSms> sms;
        ForwardingHook* hook = nullptr;
    };
    const auto recorded = worker.runOnUi([this, &view, &poll] {
        return Recorded{m_board.recordPoll(view.key, poll), m_board.forwardingHook()};
    });
    if (!recorded) return false;
    if (recorded->sms && recorded->hook) recorded->hook->smsArrived(worker, *recorded->sms);
    return true;
}

}  // namespace velquin::reception
