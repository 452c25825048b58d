#include "reception/LocationLookupWorker.h"

#include <vector>

#include "core/PlatformApi.h"
#include "core/Segment.h"
#include "reception/ReceiveDesk.h"

namespace velquin::reception {

void LocationLookup::run(gui::WorkerContext& worker, ReceiveDesk& desk) {
    const std::string host = worker.platform().deployment().segmentHost;
    while (!worker.stopRequested()) {
        // One read per pass: the rows that have a number and no province yet.
        const auto waiting = worker.runOnUi([&desk] { return desk.rowsWithoutProvince(); });
        if (!waiting) return;
        for (const RowKey& key : *waiting) {
            const std::string province = lookUpProvince(worker.api(), host, key.number);
            const bool wrote = worker.runOnUi([&desk, &key, &province] { desk.writeProvince(key, province); });
            if (!wrote) return;
        }
        if (!worker.pause(kAfterPass)) return;
    }
}

}  // namespace velquin::reception
