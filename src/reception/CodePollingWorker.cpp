#include "reception/CodePollingWorker.h"

#include "core/Reception.h"
#include "core/Session.h"
#include "reception/ForwardingHook.h"
#include "reception/NumberList.h"
#include "reception/ReceivePage.h"

namespace velquin::reception {

namespace {

struct RowView {
    std::string item;  // the project combo's item at the moment of the read
    RowKey key;
    std::string status;
    std::string takeTime;
};

}  // namespace

CodePollingWorker::CodePollingWorker(ReceivePage& page)
    : m_page(page), m_worker(page.session(), [this](gui::WorkerContext& context) { run(context); }) {}

void CodePollingWorker::run(gui::WorkerContext& w) {
    const NumberList* list = m_page.controls().list;
    while (!w.stopRequested()) {
        const auto rows = w.runOnUi([list] { return list->count(); });
        if (!rows) return;
        for (int row = 0; row < *rows; ++row) {
            if (!visitRow(w, row)) return;
            if (!w.pause(kAfterRow)) return;
        }
        if (!w.pause(kAfterPass)) return;
    }
}

bool CodePollingWorker::visitRow(gui::WorkerContext& w, int row) {
    NumberList* list = m_page.controls().list;
    const auto view = w.runOnUi([this, list, row] {
        return RowView{m_page.currentProjectItem(), list->keyAt(row), list->cell(row, colStatus),
                       list->cell(row, colTakeTime)};
    });
    if (!view) return false;
    if (!isWorkableProjectItem(view->item)) return true;

    switch (pollActionFor(view->status, view->takeTime, w.clock().now())) {
        case PollAction::noTakeTime:
        case PollAction::leave:
            return true;
        case PollAction::giveUp:
            // Only the row that was aged: a reuse in between gave it a fresh take time.
            return w.runOnUi([list, &view] {
                const int at = list->indexOf(view->key);
                if (at >= 0 && list->cell(at, colTakeTime) == view->takeTime)
                    list->setCell(at, colStatus, givenUpStatus());
            });
        case PollAction::poll:
            break;
    }

    const auto marked = w.runOnUi([list, &view] { return list->setCell(view->key, colStatus, readingStatus()); });
    if (!marked) return false;
    if (!*marked) return true;  // gone before its turn
    if (!w.pause(kBeforeRequest)) return false;
    const Session& session = w.session();
    const ApiReply reply =
        w.api().call(session.endpoints.pollEndpoint, "yh_qm", session.credentials(),
                     {{"id", std::to_string(projectIdOfItem(view->item))}, {"phone", view->key.number}});
    const PollReply poll = parsePollReply(reply.text);

    const auto arrived = w.runOnUi([list, &view, &poll]() -> std::optional<ArrivedSms> {
        const int at = list->indexOf(view->key);
        if (at < 0) return std::nullopt;  // removed or reused for another number meanwhile: dropped
        list->setCell(at, colStatus, poll.status);
        if (poll.kind != PollReply::Kind::arrived) return std::nullopt;
        list->setCell(at, colSms, poll.sms);
        list->setCell(at, colCode, poll.code);
        return ArrivedSms{at + 1, list->cell(at, colSerial), poll.extra, poll.sms, poll.code};
    });
    if (!arrived) return false;
    if (*arrived) m_page.forwardingHook().smsArrived(w, **arrived);
    return true;
}

}  // namespace velquin::reception
