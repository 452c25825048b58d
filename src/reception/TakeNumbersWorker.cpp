#include "reception/TakeNumbersWorker.h"

#include "core/PlatformApi.h"
#include "core/ReceiveRules.h"
#include "desks/Waits.h"
#include "reception/ReceiveDesk.h"

namespace velquin::reception {

void TakeNumbers::run(gui::WorkerContext& worker, ReceiveDesk& desk) {
    const PlatformClient& platform = worker.platform();
    const auto item = worker.runOnUi([&desk] { return desk.choice().projectItem; });
    if (!item) return;
    if (isWorkableProjectItem(*item)) {
        const std::string projectId = std::to_string(projectIdOfItem(*item));
        // Release what is listed, every row's identity read in the same call: the release and
        // blacklist commands stay usable meanwhile and must not shift what this loop visits.
        const auto listed = worker.runOnUi([&desk] { return desk.beginBatchRelease(); });
        if (!listed) return;
        desks::WorkerWaits waits(worker);
        std::vector<RowKey> unanswered;
        if (!desk.releaseEach(*listed, false, waits, &unanswered)) return;
        const auto batch = worker.runOnUi([&desk, &unanswered] { return desk.finishBatchRelease(unanswered); });
        if (!batch) return;
        // Numbers still held on the platform stay listed; taking more would bury them.
        if (!*batch) {
            worker.runOnUi([&desk] { desk.setTakeEnabled(true); });
            return;
        }
        std::vector<std::string> lines;
        for (std::int64_t i = 1; i <= (*batch)->count; ++i) {
            const TakeReply take = platform.takeNumber(worker.api(), projectId, (*batch)->filters);
            bool stopBatch = false;
            if (take.kind == TakeReply::Kind::taken) {
                // The line numbers count attempts.
                lines.push_back("COM" + std::to_string(i) + " " + take.number);
                const std::string takeTime = formatTakeTime(worker.clock().now());
                const bool listedNow =
                    worker.runOnUi([&] { desk.appendTaken(lines.back() + "\r\n", take.number, takeTime, projectId); });
                if (!listedNow) return;
            } else if (take.kind == TakeReply::Kind::refused) {
                const auto shown = worker.runOnUi([&desk, &take] { return desk.refuseIfNothingTaken(take.message); });
                if (!shown) return;
                stopBatch = *shown;
            }
            if (stopBatch) break;
            if (!worker.pause(kTakePause)) return;
        }
        const auto typing = worker.runOnUi([&desk, &lines] { return desk.numbersTaken(std::move(lines)); });
        if (!typing) return;
        if (*typing) (*typing)(worker);
        if (worker.stopRequested()) return;
    }
    worker.runOnUi([&desk] { desk.setTakeEnabled(true); });
}

}  // namespace velquin::reception
