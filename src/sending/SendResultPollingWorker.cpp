#include "sending/SendResultPollingWorker.h"

#include <string>

#include "core/PlatformApi.h"
#include "core/SendRules.h"
#include "sending/SendBoard.h"

namespace velquin::sending {

SendResultPollingWorker::SendResultPollingWorker(const PlatformClient& platform, Clock& clock, SendBoard& board)
    : m_board(board), m_worker(platform, clock, [this](gui::WorkerContext& context) { run(context); }) {}

void SendResultPollingWorker::run(gui::WorkerContext& worker) {
    while (!worker.stopRequested()) {
        if (!cycle(worker)) return;
        if (!worker.pause(kCycle)) return;
    }
}

bool SendResultPollingWorker::cycle(gui::WorkerContext& worker) {
    const auto view = worker.runOnUi([this] { return m_board.view(); });
    if (!view) return false;
    const LocalDateTime now = worker.clock().now();
    switch (sendPollActionFor(*view, now)) {
        case SendPollAction::idle:
            return true;
        case SendPollAction::giveUp:
            return worker.runOnUi([this, &view] { m_board.giveUp(*view); });
        case SendPollAction::poll:
            break;
    }
    if (!worker.pause(kBeforeRequest)) return false;
    const PlatformClient& platform = worker.platform();
    const PollReply reply = platform.pollSms(worker.api(), std::to_string(projectIdOfItem(view->item)), view->number);
    const char letter = static_cast<char>('a' + worker.clock().random(0, 25));
    const SendResultUpdate update = sendResultUpdate(reply, letter);
    const auto age = numberAgeSeconds(view->takeTime, now);
    const std::optional<std::int64_t> left =
        age ? std::optional<std::int64_t>(kNumberLifetimeSeconds - *age) : std::nullopt;
    return worker.runOnUi([this, &view, &update, left] {
        m_board.setSecondsLeft(*view, left);
        m_board.recordResult(*view, update);
    });
}

}  // namespace velquin::sending
