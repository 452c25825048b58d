#include "reception/LocationLookupWorker.h"

#include <vector>

#include "core/Segment.h"
#include "core/Session.h"
#include "reception/NumberBoard.h"

namespace velquin::reception {

void LocationLookup::run(gui::WorkerContext& worker, NumberBoard& board) {
    const std::string host = worker.session().config.segmentHostGbk();
    while (!worker.stopRequested()) {
        // One read per pass: the rows that have a number and no province yet.
        const auto waiting = worker.runOnUi([&board] { return board.rowsWithoutProvince(); });
        if (!waiting) return;
        for (const RowKey& key : *waiting) {
            const std::string province = lookUpProvince(worker.api(), host, key.number);
            const bool wrote = worker.runOnUi([&board, &key, &province] { board.writeProvince(key, province); });
            if (!wrote) return;
        }
        if (!worker.pause(kAfterPass)) return;
    }
}

}  // namespace velquin::reception
