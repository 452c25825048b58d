#include "reception/TakeNumbersWorker.h"

#include "base/Text.h"
#include "core/PlatformApi.h"
#include "core/ReceiveRules.h"
#include "core/Session.h"
#include "desktop/WindowInput.h"
#include "reception/NumberBoard.h"

namespace velquin::reception {

void TakeNumbers::run(gui::WorkerContext& worker, NumberBoard& board) {
    const Session& session = worker.session();
    const auto item = worker.runOnUi([&board] { return board.projectItem(); });
    if (!item) return;
    if (isWorkableProjectItem(*item)) {
        const std::string projectId = std::to_string(projectIdOfItem(*item));
        // Release what is listed, every row's identity read in the same call: the release and
        // blacklist commands stay usable meanwhile and must not shift what this loop visits.
        const auto listed = worker.runOnUi([&board] {
            board.setReleasing(true);
            return board.listedNumbers();
        });
        if (!listed) return;
        for (const ListedNumber& number : *listed) {
            api::releaseNumber(worker.api(), session, number.projectId, number.key.number);
            if (!worker.pause(kReleasePause)) return;
        }
        const auto batch = worker.runOnUi([&board] { return board.finishRelease(); });
        if (!batch) return;
        std::string buffer;
        for (std::int64_t i = 1; i <= batch->count; ++i) {
            const TakeReply take = api::takeNumber(worker.api(), session, projectId, batch->filters);
            bool stopBatch = false;
            if (take.kind == TakeReply::Kind::taken) {
                const std::string line = "COM" + std::to_string(i) + " " + take.number + "\r\n";
                buffer += line;
                const std::string takeTime = formatTakeTime(worker.clock().now());
                if (!worker.runOnUi([&] { board.appendTaken(line, take.number, takeTime, projectId); })) return;
            } else if (take.kind == TakeReply::Kind::refused) {
                const auto shown = worker.runOnUi([&board, &take] { return board.refuseIfNothingTaken(take.message); });
                if (!shown) return;
                stopBatch = *shown;
            }
            if (stopBatch) break;
            if (!worker.pause(kTakePause)) return;
        }
        // The taken numbers go to the captured window whether or not forwarding runs.
        const auto window = worker.runOnUi([&board] { return board.capturedWindow(); });
        if (!window) return;
        desktop::WindowInput& input = desktop::WindowInput::instance();
        for (const std::string& line : text::cut(buffer, "\r\n")) {
            if (!worker.pause(kTypePause)) return;
            input.typeText(*window, line + "\r\n");
            input.pressKey(*window, desktop::kEnterKey, 4, 1);
        }
        input.pressKey(*window, desktop::kEnterKey, 0, 0);
    }
    worker.runOnUi([&board] { board.setTakeEnabled(true); });
}

}  // namespace velquin::reception
