#pragma once
// Where the code poller hands a newly received SMS on to the forwarding of codes to a chat window, and
// where the batch take learns the captured window. Every call comes from a worker thread.
#include <string>

#include "desktop/WindowInput.h"

namespace velquin::gui {
class WorkerContext;
}

namespace velquin::reception {

struct ArrivedSms {
    int position = 0;       // the row's place in the list, from 1
    std::string rowNumber;  // the row's serial column
    std::string extra;      // field 1 of the poll reply, unread
    std::string sms;
    std::string code;
};

class ForwardingHook {
public:
    ForwardingHook() = default;
    virtual ~ForwardingHook() = default;
    ForwardingHook(const ForwardingHook&) = delete;
    ForwardingHook& operator=(const ForwardingHook&) = delete;

    // The window picked last (0 when none was ever picked).
    virtual desktop::WindowHandle capturedWindow() const { return 0; }
    // Called once per SMS, on the poller's thread, right after the row shows it. Whether forwarding
    // is running, and what it does, is the hook's business; controls only through worker.runOnUi.
    virtual void smsArrived(gui::WorkerContext& worker, const ArrivedSms& sms) {
        (void)worker;
        (void)sms;
    }
};

}  // namespace velquin::reception
