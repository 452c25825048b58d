#pragma once
// One batch take per click: releases the listed numbers, takes up to the asked count with yh_qh and the
// filters, lists each number, then hands the "COM" lines to the window input.
#include <chrono>

#include "gui/Worker.h"

namespace velquin::reception {

class NumberBoard;

class TakeNumbersWorker final {
public:
    static constexpr int kMostPerBatch = 16;
    static constexpr std::chrono::milliseconds kReleasePause{200};
    static constexpr std::chrono::milliseconds kTakePause{500};
    static constexpr std::chrono::milliseconds kTypePause{500};

    TakeNumbersWorker(const PlatformClient& platform, Clock& clock, NumberBoard& board);
    TakeNumbersWorker(const TakeNumbersWorker&) = delete;
    TakeNumbersWorker& operator=(const TakeNumbersWorker&) = delete;

    // Window thread: the take buttons are already disabled. A run that has finished its last
    // control operation is joined first, so a click right after it is never lost.
    void start();
    bool isRunning() const { return m_worker.isRunning(); }
    void stop() { m_worker.stop(); }

private:
    void run(gui::WorkerContext& context);

    NumberBoard& m_board;
    gui::Worker m_worker;  // last
};

}  // namespace velquin::reception
