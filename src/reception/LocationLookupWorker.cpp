#include "reception/LocationLookupWorker.h"

#include <vector>

#include "core/Segment.h"
#include "core/Session.h"
#include "reception/NumberBoard.h"

namespace velquin::reception {

LocationLookupWorker::LocationLookupWorker(const Session& session, NumberBoard& board)
    : m_board(board), m_worker(session, [this](gui::WorkerContext& context) { run(context); }) {}

void LocationLookupWorker::run(gui::WorkerContext& w) {
    const std::string host = w.session().config.segmentHostGbk();
    while (!w.stopRequested()) {
        // One read per pass: the rows that have a number and no province yet.
        const auto waiting = w.runOnUi([this] { return m_board.rowsWithoutProvince(); });
        if (!waiting) return;
        for (const RowKey& key : *waiting) {
            const std::string province = lookUpProvince(w.api(), host, key.number);
            const bool wrote = w.runOnUi([this, &key, &province] { m_board.writeProvince(key, province); });
            if (!wrote) return;
        }
        if (!w.pause(kAfterPass)) return;
    }
}

}  // namespace velquin::reception
