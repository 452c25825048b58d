#include "core/NumberReplies.h"

#include <algorithm>

#include "base/Text.h"
#include "platform/RegexEngine.h"

namespace velquin {

namespace {

// The status an arrived SMS writes; the receive tab's rules know it as arrivedStatus().
const std::string& arrivedText() {
    static const std::string text = gbk("短信已达到");
    return text;
}

}  // namespace

bool isPlausibleNumber(std::string_view number) {
    return !number.empty() && number.size() <= kMostNumberBytes &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TakeReply parseTakeReply(std::string_view reply) {
    TakeReply result;
    if (reply.empty()) return result;
    // Fields are looked at in place: a reply of megabytes is never copied to be judged.
    const std::size_t bar = text::find(reply, "|");
    if (reply.substr(0, bar) == "1") {
        // A success without a number has nothing to list; it is taken as no answer. So is a "number"
        // that no phone has: every later request (poll, release, segment) would carry it.
        const std::string_view rest = bar == std::string_view::npos ? std::string_view{} : reply.substr(bar + 1);
        const std::string_view number = rest.substr(0, text::find(rest, "|"));
        if (isPlausibleNumber(number)) {
            result.kind = TakeReply::Kind::taken;
            result.number = std::string(number);
        }
        return result;
    }
    result.kind = TakeReply::Kind::refused;
    result.message = text::replaceAll(reply, "0|", "");
    return result;
}

PollReply parsePollReply(std::string_view reply) {
    const auto fields = text::cut(reply, "|", 3);
    PollReply result;
    if (fields.size() < 3) {
        result.status = std::string(reply);
        return result;
    }
    if (fields[0] != "1") {
        result.kind = PollReply::Kind::status;
        result.status = fields[2];
        return result;
    }
    result.kind = PollReply::Kind::arrived;
    result.status = arrivedText();
    result.sms = fields[2];
    result.code = extractCode(result.sms);
    result.extra = fields[1];
    return result;
}

std::string extractCode(std::string_view sms) {
    RegexEngine regex;
    regex.create("[0-9][0-9]{0,}", sms);
    return regex.matchValue(1);
}

}  // namespace velquin
