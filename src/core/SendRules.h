#pragma once
// The send tab's rules without its widgets: the send numbers of a choice, the checks before a take or a
// submit, and what the send-result worker does and writes. All texts GBK.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ProjectEntry.h"
#include "core/ReceiveRules.h"
#include "core/TakeTime.h"

namespace velquin {

// ---- project combo --------------------------------------------------------------------------------

// The text between the item's first "]" and the next " -"; empty when either is missing.
std::string displayNameOfSendItem(std::string_view item);
// The send numbers of every line of names that contains displayName, in line order.
std::vector<std::string> sendNumbersForChoice(std::string_view names, std::string_view displayName);

// ---- checks before a request -----------------------------------------------------------------------

// A specified number, spaces removed, must be longer than 6 bytes.
bool isSpecifiableNumber(std::string_view typed);

enum class SubmitCheck {
    ok,
    badNumber,     // "手机号码错"
    noSendNumber,  // "请选择发送号码"
    noContent,     // "请输入发送内容"
    noProject,     // silent
};
// The submit's checks in their order.
SubmitCheck checkSubmission(std::string_view number, std::string_view sendNumber, std::string_view content,
                            std::string_view projectItem);
// The message of a failed check; empty for ok and the silent one.
std::string submitCheckMessage(SubmitCheck check);

// The text to send as a desktop multi-line box hands it over: every line break ("\n", "\r\n" or a lone
// "\r") becomes "\r\n". GBK-safe: neither byte occurs inside a double-byte character.
std::string contentWithCrLf(std::string_view typed);

// ---- send-result polling ---------------------------------------------------------------------------

const std::string& sendStoppedText();  // "已停止获取原因：300秒内未取到发送结果"

// The tab as the worker reads it in one cycle.
struct SendView {
    std::string item;
    std::string number;
    std::string status;
    std::string takeTime;
};

enum class SendPollAction {
    idle,    // nothing to ask: no project above 1000, no number, no take time, or a final status
    giveUp,  // more than 300 s since the take time (or one that does not read back): the stop text
    poll,
};
SendPollAction sendPollActionFor(const SendView& view, const LocalDateTime& now);

// What one yh_qm reply writes; an absent part keeps its control's text.
struct SendResultUpdate {
    std::optional<std::string> status;  // 编辑框_发短信_取码状态
    std::optional<std::string> label;   // 透明标签40
    std::optional<std::string> sms;     // 编辑框_发短信_短信内容
    friend bool operator==(const SendResultUpdate&, const SendResultUpdate&) = default;
};
// letter: a lower-case letter drawn afresh for each reply, shown after a waiting text.
SendResultUpdate sendResultUpdate(const PollReply& reply, char letter);

}  // namespace velquin
