#pragma once
// One batch take per click: releases the listed numbers, takes up to the asked count with yh_qh and the
// filters, lists each number, then hands the "COM" lines to the window input. Started by restart():
// the take buttons are already disabled.
#include <chrono>

#include "gui/Worker.h"

namespace velquin::reception {

class NumberBoard;

struct TakeNumbers {
    using Subject = NumberBoard;
    static constexpr int kMostPerBatch = 16;
    static constexpr std::chrono::milliseconds kReleasePause{200};
    static constexpr std::chrono::milliseconds kTakePause{500};
    static constexpr std::chrono::milliseconds kTypePause{500};

    static void run(gui::WorkerContext& worker, NumberBoard& board);
};
using TakeNumbersWorker = gui::JobWorker<TakeNumbers>;

}  // namespace velquin::reception
