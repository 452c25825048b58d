#pragma once
// Brings in the SMS of every waiting number, forever: one yh_qm at a time under the project selected
// at that moment, the code out of the SMS, the number given up once it is more than 300 s old.
#include <chrono>

#include "gui/Worker.h"

namespace velquin::reception {

class ReceiveDesk;

struct CodePolling {
    using Subject = ReceiveDesk;
    static constexpr std::chrono::milliseconds kBeforeRequest{400};
    static constexpr std::chrono::milliseconds kAfterRow{100};
    static constexpr std::chrono::milliseconds kAfterPass{5000};

    static void run(gui::WorkerContext& worker, ReceiveDesk& desk);
};
using CodePollingWorker = gui::JobWorker<CodePolling>;

}  // namespace velquin::reception
