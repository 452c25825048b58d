/*
 * Decides what the send tab may do and show, without touching a widget. Before a request it finds
 * the send numbers of a project and checks the typed fields; afterwards one function picks the
 * worker's next step from the tab's texts and another turns a poll reply into new texts. The two
 * are linked through the status: a final text written there makes the next cycle idle.
 */
#include "core/SendRules.h"

#include "base/Text.h"

namespace velquin {

namespace {

struct Texts {
    std::string badNumber = gbk("手机号码错");
    std::string noSendNumber = gbk("请选择发送号码");
    std::string noContent = gbk("请输入发送内容");
    std::string stoppedText = gbk("已停止获取原因：300秒内未取到发送结果");
    std::string stopped = gbk("已停止获取原因");
    std::string succeeded = gbk("成功");
    std::string failed = gbk("失败");
};

const Texts& texts() {
    static const Texts t;
    return t;
}

constexpr std::size_t kShortestNumber = 7;  // bytes, spaces removed

}  // namespace

std::string displayNameOfSendItem(std::string_view item) {
    return text::between(item, "]", " -");
}

// A line counts when it contains the name anywhere, so several lines can contribute, and a number
// listed in two of them is returned twice.
std::vector<std::string> sendNumbersForChoice(std::string_view names, std::string_view displayName) {
    std::vector<std::string> numbers;
    if (displayName.empty()) return numbers;
    for (const std::string& line : text::cut(names, "\r\n")) {
        if (!text::contains(line, displayName)) continue;
        for (std::string& number : sendNumbersOf(line)) numbers.push_back(std::move(number));
    }
    return numbers;
}

bool isSpecifiableNumber(std::string_view typed) {
    // Counts bytes, not digits: "138 0013" leaves 7 and passes, "138 001" leaves 6 and does not.
    return text::removeSpaces(typed).size() >= kShortestNumber;
}

// The first failing check wins, so with several fields wrong the user sees one message at a time,
// starting with the number.
SubmitCheck checkSubmission(std::string_view number, std::string_view sendNumber, std::string_view content,
                            std::string_view projectItem) {
    if (text::removeSpaces(number).size() < kShortestNumber) return SubmitCheck::badNumber;
    if (sendNumber.empty()) return SubmitCheck::noSendNumber;
    if (text::removeSpaces(content).empty()) return SubmitCheck::noContent;
    if (!isWorkableProjectItem(projectItem)) return SubmitCheck::noProject;
    return SubmitCheck::ok;
}

std::string submitCheckMessage(SubmitCheck check) {
    switch (check) {
        case SubmitCheck::badNumber:
            return texts().badNumber;
        case SubmitCheck::noSendNumber:
            return texts().noSendNumber;
        case SubmitCheck::noContent:
            return texts().noContent;
        case SubmitCheck::ok:
        case SubmitCheck::noProject:
            break;
    }
    return {};
}

std::string contentWithCrLf(std::string_view typed) {
    std::string out;
    out.reserve(typed.size() + typed.size() / 8);
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // Skips the "\n" of a pair so that it is not counted as a second break: "a\r\n\nb"
            // becomes "a\r\n\r\nb", two breaks in and two out.
            if (c == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

const std::string& sendStoppedText() {
    return texts().stoppedText;
}

// The order matters: final statuses are tested before the age, so a finished send stays idle
// however old it is instead of having its result replaced by the stop text.
SendPollAction sendPollActionFor(const SendView& view, const LocalDateTime& now) {
    if (view.item.empty() || projectIdOfItem(view.item) <= 1000) return SendPollAction::idle;
    if (view.takeTime.empty() || view.number.empty()) return SendPollAction::idle;
    const Texts& t = texts();
    // The stop text itself begins with t.stopped, so once it stands in the status, giveUp is not
    // returned again.
    if (text::contains(view.status, t.stopped) || text::contains(view.status, t.succeeded) ||
        text::contains(view.status, t.failed))
        return SendPollAction::idle;
    // Take times are written by the take; one that does not read back (typed over) has no age to
    // wait out, so it ends the polling as an old one would.
    const auto age = numberAgeSeconds(view.takeTime, now);
    if (!age || *age > kNumberLifetimeSeconds) return SendPollAction::giveUp;
    return isWaitingStatus(view.status) ? SendPollAction::poll : SendPollAction::idle;
}

// Only the parts that are set get written. A reply text with the success word sets status and
// label and leaves the message box alone; any other arrived text that lacks the failure word too
// goes to the message box only.
SendResultUpdate sendResultUpdate(const PollReply& reply, char letter) {
    SendResultUpdate update;
    switch (reply.kind) {
        case PollReply::Kind::unusable:
            update.status = reply.status;
            update.label = reply.status;
            break;
        case PollReply::Kind::status:
            update.status = reply.status;
            // Only the label carries the letter, as in "text [k]"; the status stays bare, since
            // sendPollActionFor reads it again.
            update.label = reply.status + " [" + std::string(1, letter) + "]";
            break;
        case PollReply::Kind::arrived:
            if (text::contains(reply.sms, texts().succeeded)) {
                update.status = texts().succeeded;
                update.label = reply.sms;
            } else if (text::contains(reply.sms, texts().failed)) {
                update.status = texts().failed;
                update.label = reply.sms;
            } else {
                update.sms = reply.sms;
            }
            break;
    }
    return update;
}

}  // namespace velquin
