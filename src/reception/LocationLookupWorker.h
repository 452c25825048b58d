#pragma once
// Fills the province column of every listed number once, from the phone-segment service over HTTPS,
// forever: one lookup at a time, the list read again every 500 ms.
#include <chrono>

#include "gui/Worker.h"

namespace velquin::reception {

class NumberBoard;

struct LocationLookup {
    using Subject = NumberBoard;
    static constexpr std::chrono::milliseconds kAfterPass{500};

    static void run(gui::WorkerContext& worker, NumberBoard& board);
};
using LocationLookupWorker = gui::JobWorker<LocationLookup>;

}  // namespace velquin::reception
