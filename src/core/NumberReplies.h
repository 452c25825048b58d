#pragma once
// What yh_qh and yh_qm answer: the take of a number and the poll for its SMS, read once for both
// number tabs and the platform methods that return them. All texts GBK.
#include <cstddef>
#include <string>
#include <string_view>

namespace velquin {

// ---- yh_qh ----------------------------------------------------------------------------------------

struct TakeReply {
    enum class Kind {
        nothing,  // empty reply, or "1" without a plausible number
        taken,
        refused,
    };
    Kind kind = Kind::nothing;
    std::string number;   // taken
    std::string message;  // refused: the reply with every "0|" removed
};
// A taken number is 1 to kMostNumberBytes ASCII digits; "1|" with anything else takes nothing.
inline constexpr std::size_t kMostNumberBytes = 32;
bool isPlausibleNumber(std::string_view number);
TakeReply parseTakeReply(std::string_view reply);

// ---- yh_qm ----------------------------------------------------------------------------------------

struct PollReply {
    enum class Kind {
        unusable,  // fewer than 3 fields: status is the whole reply
        status,    // field 0 is not "1": status is field 2
        arrived,   // status is "短信已达到"
    };
    Kind kind = Kind::unusable;
    std::string status;  // the text for the status column
    std::string sms;     // arrived: field 2
    std::string code;    // arrived: first run of digits of the SMS
    std::string extra;   // arrived: field 1, handed on to forwarding unread
};
PollReply parsePollReply(std::string_view reply);

// The first run of ASCII digits of an SMS; empty when it holds none.
std::string extractCode(std::string_view sms);

}  // namespace velquin
