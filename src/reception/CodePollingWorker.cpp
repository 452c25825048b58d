#include "reception/CodePollingWorker.h"

#include "core/PlatformApi.h"
#include "core/Reception.h"
#include "core/Session.h"
#include "reception/ForwardingHook.h"
#include "reception/NumberList.h"
#include "reception/ReceivePage.h"

namespace velquin::reception {

CodePollingWorker::CodePollingWorker(ReceivePage& page)
    : m_page(page), m_worker(page.session(), [this](gui::WorkerContext& context) { run(context); }) {}

void CodePollingWorker::run(gui::WorkerContext& w) {
    while (!w.stopRequested()) {
        const auto rows = w.runOnUi([this] { return m_page.rowCount(); });
        if (!rows) return;
        for (int row = 0; row < *rows; ++row) {
            if (!visitRow(w, row)) return;
            if (!w.pause(kAfterRow)) return;
        }
        if (!w.pause(kAfterPass)) return;
    }
}

bool CodePollingWorker::visitRow(gui::WorkerContext& w, int row) {
    const auto read = w.runOnUi([this, row] { return m_page.polledRow(row); });
    if (!read) return false;
    if (!*read) return true;  // the list got shorter since the pass began
    const PolledRow& view = **read;
    if (!isWorkableProjectItem(view.item)) return true;
    switch (pollActionFor(view.status, view.takeTime, w.clock().now())) {
        case PollAction::noTakeTime:
        case PollAction::leave:
            return true;
        case PollAction::giveUp:
            // Only the row that was aged: a reuse in between gave it a fresh take time.
            return w.runOnUi([this, &view] { m_page.giveUpRow(view.key, view.takeTime); });
        case PollAction::poll:
            break;
    }
    const auto marked = w.runOnUi([this, &view] { return m_page.writeCell(view.key, colStatus, readingStatus()); });
    if (!marked) return false;
    if (!*marked) return true;  // gone before its turn
    if (!w.pause(kBeforeRequest)) return false;
    const Session& session = w.session();
    const PollReply poll = api::pollSms(w.api(), session, std::to_string(projectIdOfItem(view.item)), view.key.number);
    const auto arrived = w.runOnUi([this, &view, &poll] { return m_page.recordPoll(view.key, poll); });
    if (!arrived) return false;
    if (*arrived) m_page.forwardingHook().smsArrived(w, **arrived);
    return true;
}

}  // namespace velquin::reception
