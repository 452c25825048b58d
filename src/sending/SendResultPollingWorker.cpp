#include "sending/SendResultPollingWorker.h"

#include <string>

#include "core/PlatformApi.h"
#include "core/SendRules.h"
#include "sending/SendDesk.h"

namespace velquin::sending {

namespace {

// One cycle without its closing wait; false when the worker is to end.
bool cycle(gui::WorkerContext& worker, SendDesk& desk) {
    const auto view = worker.runOnUi([&desk] { return desk.view(); });
    if (!view) return false;
    const LocalDateTime now = worker.clock().now();
    switch (sendPollActionFor(*view, now)) {
        case SendPollAction::idle:
            return true;
        case SendPollAction::giveUp:
            return worker.runOnUi([&desk, &view] { desk.giveUp(*view); });
        case SendPollAction::poll:
            break;
    }
    if (!worker.pause(SendResultPolling::kBeforeRequest)) return false;
    const PollReply reply =
        worker.platform().pollSms(worker.api(), std::to_string(projectIdOfItem(view->item)), view->number);
    const char letter = static_cast<char>('a' + worker.clock().random(0, 25));
    const SendResultUpdate update = sendResultUpdate(reply, letter);
    const std::optional<std::int64_t> left = numberSecondsLeft(view->takeTime, now);
    return worker.runOnUi([&desk, &view, &update, left] { desk.recordResult(*view, update, left); });
}

}  // namespace

void SendResultPolling::run(gui::WorkerContext& worker, SendDesk& desk) {
    while (!worker.stopRequested()) {
        if (!cycle(worker, desk)) return;
        if (!worker.pause(kCycle)) return;
    }
}

}  // namespace velquin::sending
