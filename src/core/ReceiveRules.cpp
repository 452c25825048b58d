/*
 * Decides what a project item permits and what the poller does with a number row, from texts and
 * times alone. Item rules rest on the ID between the brackets. Row rules combine the status text
 * with the age of the take time, and pollActionFor joins them into one decision.
 */
#include "core/ReceiveRules.h"

#include <algorithm>

#include "base/Text.h"
#include "platform/RegexEngine.h"

namespace velquin {

namespace {

struct Texts {
    std::string reading = gbk("读取中");
    std::string waiting = gbk("没有收到短信");
    std::string arrived = gbk("短信已达到");
    std::string givenUp = gbk("已停止获取原因：300秒内未取到短信");
    std::string stopped = gbk("已停止获取原因");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

}  // namespace

std::int64_t projectIdOfItem(std::string_view item) {
    return text::toInt(text::between(item, "[", "]"));
}

bool isWorkableProjectItem(std::string_view item) {
    return !item.empty() && projectIdOfItem(item) >= 1000;
}

bool opensNumberMenu(std::string_view item) {
    return !item.empty() && projectIdOfItem(item) > 1000;
}

std::string templateKeyOfItem(std::string_view item) {
    RegexEngine regex;
    // The lazy group stops at the first "]": "[1003]A" gives "[1003", and the replacement leaves
    // "1003".
    regex.create("(.*?)]", item);
    return text::replaceAll(regex.submatchValue(1, 1), "[", "");
}

const std::string& readingStatus() {
    return texts().reading;
}

const std::string& waitingStatus() {
    return texts().waiting;
}

const std::string& arrivedStatus() {
    return texts().arrived;
}

const std::string& givenUpStatus() {
    return texts().givenUp;
}

bool isFinalStatus(std::string_view status) {
    // The stop text is the common beginning of the give-up status, so a stop with another reason
    // after it is final too.
    return text::contains(status, texts().stopped) || text::contains(status, texts().arrived);
}

bool isWaitingStatus(std::string_view status) {
    return status.empty() || text::contains(status, texts().waiting);
}

std::optional<std::int64_t> numberAgeSeconds(std::string_view takeTime, const LocalDateTime& now) {
    const auto taken = parseTakeTime(takeTime);
    if (!taken) return std::nullopt;
    return civilSeconds(now) - civilSeconds(*taken);
}

std::optional<std::int64_t> numberSecondsLeft(std::string_view takeTime, const LocalDateTime& now) {
    const auto age = numberAgeSeconds(takeTime, now);
    if (!age) return std::nullopt;
    // Reaches 0 at 300 seconds and goes negative after that; callers get no clamping.
    return kNumberLifetimeSeconds - *age;
}

PollAction pollActionFor(std::string_view status, std::string_view takeTime, const LocalDateTime& now) {
    if (takeTime.empty()) return PollAction::noTakeTime;
    // Must come before the age check, or a row whose message has arrived would be given up once it
    // is over 300 seconds old.
    if (isFinalStatus(status)) return PollAction::leave;
    // Take times are written only by this client, so one that does not read back is damaged: stop
    // rather than poll a number of unknown age for ever.
    const auto age = numberAgeSeconds(takeTime, now);
    // At exactly 300 seconds a waiting row is still polled; at 301 it is given up. This applies to
    // non-waiting texts as well, so a row stuck on "读取中" also ends here.
    if (!age || *age > kNumberLifetimeSeconds) return PollAction::giveUp;
    return isWaitingStatus(status) ? PollAction::poll : PollAction::leave;
}

}  // namespace velquin
