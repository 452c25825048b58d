#pragma once
// One batch take per click: releases the listed numbers, takes up to the asked count with yh_qh and the
// filters, lists each number, then reports the "COM" lines for the chat window. Started by restart():
// the take buttons are already disabled.
#include <chrono>

#include "gui/Worker.h"

namespace velquin::reception {

class ReceiveDesk;

struct TakeNumbers {
    using Subject = ReceiveDesk;
    static constexpr std::chrono::milliseconds kTakePause{500};

    static void run(gui::WorkerContext& worker, ReceiveDesk& desk);
};
using TakeNumbersWorker = gui::JobWorker<TakeNumbers>;

}  // namespace velquin::reception
