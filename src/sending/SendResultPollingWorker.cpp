#include "sending/SendResultPollingWorker.h"

#include <string>

#include "core/PlatformApi.h"
#include "core/SendRules.h"
#include "core/Session.h"
#include "sending/SendBoard.h"

namespace velquin::sending {

namespace {

// One cycle without its closing wait; false when the worker is to end.
bool cycle(gui::WorkerContext& worker, SendBoard& board) {
    const auto view = worker.runOnUi([&board] { return board.view(); });
    if (!view) return false;
    const LocalDateTime now = worker.clock().now();
    switch (sendPollActionFor(*view, now)) {
        case SendPollAction::idle:
            return true;
        case SendPollAction::giveUp:
            return worker.runOnUi([&board, &view] { board.giveUp(*view); });
        case SendPollAction::poll:
            break;
    }
    if (!worker.pause(SendResultPolling::kBeforeRequest)) return false;
    const Session& session = worker.session();
    const PollReply reply =
        api::pollSms(worker.api(), session, std::to_string(projectIdOfItem(view->item)), view->number);
    const char letter = static_cast<char>('a' + worker.clock().random(0, 25));
    const SendResultUpdate update = sendResultUpdate(reply, letter);
    const auto age = numberAgeSeconds(view->takeTime, now);
    const std::optional<std::int64_t> left =
        age ? std::optional<std::int64_t>(kNumberLifetimeSeconds - *age) : std::nullopt;
    return worker.runOnUi([&board, &view, &update, left] {
        board.setSecondsLeft(*view, left);
        board.recordResult(*view, update);
    });
}

}  // namespace

void SendResultPolling::run(gui::WorkerContext& worker, SendBoard& board) {
    while (!worker.stopRequested()) {
        if (!cycle(worker, board)) return;
        if (!worker.pause(kCycle)) return;
    }
}

}  // namespace velquin::sending
