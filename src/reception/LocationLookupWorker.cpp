#include "reception/LocationLookupWorker.h"

#include <vector>

#include "core/PlatformApi.h"
#include "core/Segment.h"
#include "reception/NumberBoard.h"

namespace velquin::reception {

LocationLookupWorker::LocationLookupWorker(const PlatformClient& platform, Clock& clock, NumberBoard& board)
    : m_board(board), m_worker(platform, clock, [this](gui::WorkerContext& context) { run(context); }) {}

void LocationLookupWorker::run(gui::WorkerContext& worker) {
    const std::string host = worker.platform().deployment().segmentHost;
    while (!worker.stopRequested()) {
        // One read per pass: the rows that have a number and no province yet.
        const auto waiting = worker.runOnUi([this] { return m_board.rowsWithoutProvince(); });
        if (!waiting) return;
        for (const RowKey& key : *waiting) {
            const std::string province = lookUpProvince(worker.api(), host, key.number);
            const bool wrote = worker.runOnUi([this, &key, &province] { m_board.writeProvince(key, province); });
            if (!wrote) return;
        }
        if (!worker.pause(kAfterPass)) return;
    }
}

}  // namespace velquin::reception
