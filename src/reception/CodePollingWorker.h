#pragma once
// Brings in the SMS of every waiting number, forever: one yh_qm at a time under the project selected
// at that moment, the code out of the SMS, the number given up once it is more than 300 s old.
#include <chrono>

#include "gui/Worker.h"

namespace velquin::reception {

class NumberBoard;

class CodePollingWorker final {
public:
    static constexpr std::chrono::milliseconds kBeforeRequest{400};
    static constexpr std::chrono::milliseconds kAfterRow{100};
    static constexpr std::chrono::milliseconds kAfterPass{5000};

    CodePollingWorker(const PlatformClient& platform, Clock& clock, NumberBoard& board);
    CodePollingWorker(const CodePollingWorker&) = delete;
    CodePollingWorker& operator=(const CodePollingWorker&) = delete;

    void start() { m_worker.start(); }
    void stop() { m_worker.stop(); }
    bool isRunning() const { return m_worker.isRunning(); }

private:
    void run(gui::WorkerContext& context);
    // False when the worker is to end.
    bool visitRow(gui::WorkerContext& context, int row);

    NumberBoard& m_board;
    gui::Worker m_worker;  // last
};

}  // namespace velquin::reception
