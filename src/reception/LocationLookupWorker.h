#pragma once
// Fills the province column of every listed number once, from the phone-segment service over HTTPS,
// forever: one lookup at a time, the list read again every 500 ms.
#include <chrono>

#include "gui/Worker.h"

namespace velquin::reception {

class ReceiveDesk;

struct LocationLookup {
    using Subject = ReceiveDesk;
    static constexpr std::chrono::milliseconds kAfterPass{500};

    static void run(gui::WorkerContext& worker, ReceiveDesk& desk);
};
using LocationLookupWorker = gui::JobWorker<LocationLookup>;

}  // namespace velquin::reception
