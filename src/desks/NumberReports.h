#pragma once
// Where a number desk reports what goes into the chat window: the numbers a batch took and each code
// that arrived. Forwarding answers it and is the only thing that types; it never sees the desks.
#include <functional>
#include <string>
#include <vector>

namespace velquin::gui {
class WorkerContext;
}

namespace velquin::desks {

// A row that has just received its SMS.
struct ArrivedSms {
    int position = 0;       // the row's place in the list, from 1
    std::string rowNumber;  // the row's serial column
    std::string extra;      // field 1 of the poll reply, unread
    std::string sms;
    std::string code;
};

// What forwarding decided to type, run on the reporting worker's thread (typing takes its time and the
// window keeps painting meanwhile); controls only through the worker's runOnUi. Empty: nothing.
using ChatTyping = std::function<void(gui::WorkerContext&)>;

class NumberReports {
public:
    NumberReports() = default;
    virtual ~NumberReports() = default;
    NumberReports(const NumberReports&) = delete;
    NumberReports& operator=(const NumberReports&) = delete;

    // ---- window thread, inside the call that writes the rows ----
    // The "COM" lines of a batch (without line ends), typed whether or not forwarding runs.
    virtual ChatTyping numbersTaken(std::vector<std::string> lines) = 0;
    // Once per SMS, right after its row shows it.
    virtual ChatTyping codeArrived(const ArrivedSms& sms) = 0;
    // A line (GBK, with its line end) for the information area, whether or not forwarding runs.
    virtual void note(const std::string& line) = 0;
};

}  // namespace velquin::desks
