#pragma once
// Follows the send of the number taken on the send tab, forever: every 5 s it reads the tab, asks
// yh_qm while the send is open and at most 300 s old, and writes the result, the server's text or the
// stop text back.
#include <chrono>

#include "gui/Worker.h"

namespace velquin::sending {

class SendDesk;

struct SendResultPolling {
    using Subject = SendDesk;
    static constexpr std::chrono::milliseconds kBeforeRequest{400};
    static constexpr std::chrono::milliseconds kCycle{5000};

    static void run(gui::WorkerContext& worker, SendDesk& desk);
};
using SendResultPollingWorker = gui::JobWorker<SendResultPolling>;

}  // namespace velquin::sending
