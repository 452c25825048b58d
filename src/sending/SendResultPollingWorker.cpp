#include "sending/SendResultPollingWorker.h"

#include <string>

#include "core/PlatformApi.h"
#include "core/Sending.h"
#include "core/Session.h"
#include "sending/SendPage.h"

namespace velquin::sending {

SendResultPollingWorker::SendResultPollingWorker(SendPage& page)
    : m_page(page), m_worker(page.session(), [this](gui::WorkerContext& context) { run(context); }) {}

void SendResultPollingWorker::run(gui::WorkerContext& w) {
    while (!w.stopRequested()) {
        if (!cycle(w)) return;
        if (!w.pause(kCycle)) return;
    }
}

bool SendResultPollingWorker::cycle(gui::WorkerContext& w) {
    const auto view = w.runOnUi([this] { return m_page.sendView(); });
    if (!view) return false;
    switch (sendPollActionFor(*view, w.clock().now())) {
        case SendPollAction::idle:
            return true;
        case SendPollAction::giveUp:
            return w.runOnUi([this, &view] { m_page.giveUpSend(*view); });
        case SendPollAction::poll:
            break;
    }
    if (!w.pause(kBeforeRequest)) return false;
    const Session& session = w.session();
    const PollReply reply = api::pollSms(w.api(), session, std::to_string(projectIdOfItem(view->item)), view->number);
    const char letter = static_cast<char>('a' + w.clock().random(0, 25));
    const SendResultUpdate update = sendResultUpdate(reply, letter);
    return w.runOnUi([this, &view, &update] { m_page.recordSendResult(*view, update); });
}

}  // namespace velquin::sending
