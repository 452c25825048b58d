// Send projects: a text for a held number (fdx_tj) and the result of its send, which yh_qm answers.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Methods.h"
#include "base/Text.h"
#include "core/ProjectEntry.h"

namespace velquin::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Each check returns its own message, and the holding is changed only after the last one. The
// order matters: project and holding are compared with the account found first, and the send
// number is looked up among those of that project.
std::string submitText(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    const std::string id = call.param("id");
    const Project* project = state.catalogue.find(static_cast<int>(text::toInt(id)));
    // The number is turned back into text and compared, so only the plain spelling of an id is
    // taken: "007" is refused even where toInt reads it as 7.
    if (!project || std::to_string(project->id) != id) return gbk("提交失败，项目不存在");
    if (!project->isSend()) return gbk("提交失败，该项目不是发短信项目");
    const auto held = state.numbers.held.find(call.param("phone"));
    if (held == state.numbers.held.end() || held->second.accountId != account->id ||
        held->second.projectId != project->id)
        return gbk("提交失败，该号码不属于您或已释放");
    const std::vector<std::string> sendNumbers = sendNumbersOf(project->name);
    const std::string send = call.param("send");
    if (std::find(sendNumbers.begin(), sendNumbers.end(), send) == sendNumbers.end())
        return gbk("提交失败，发送号码不属于此项目");
    const std::string content = call.param("content");
    if (text::removeSpaces(content).empty()) return gbk("提交失败，发送内容不能为空");
    Holding& holding = held->second;
    // succeeded is an optional bool, so this asks whether the send was decided at all: a failed
    // send blocks a further text just as a successful one does.
    if (holding.sent && holding.sent->succeeded) return gbk("提交失败，该号码的短信已发送，请重新取号");
    // A text submitted again before its send was decided replaces the earlier one.
    holding.sent = SentText{send, content, Clock::now(), std::nullopt};
    return gbk("提交成功，卡商将尽快发送，请等待发送结果");
}

}  // namespace

// A reply starting with "0|" means undecided and one starting with "1|" means decided, for success
// and failure alike. Asking has effects: a poll can settle the send and make the charge.
std::string sendResultReply(State& state, Account& account, const Project& project, Holding& holding,
                            const std::string& phone) {
    const std::string waiting = "0|" + phone + gbk("|没有收到短信");
    if (!holding.sent) return waiting;
    SentText& sent = *holding.sent;
    const auto& delay = state.numbers.sendResultDelay;
    // No timer runs; the delay is tested when somebody asks. With a delay of 5 seconds, a poll
    // after 3 still waits and one after 5 succeeds. A result set by decideSendNow is left alone,
    // since only an undecided send gets here.
    if (!sent.succeeded && delay && Clock::now() - sent.submittedAt >= *delay) sent.succeeded = true;
    if (!sent.succeeded) return waiting;
    if (!*sent.succeeded) return "1|" + phone + gbk("|发送失败：卡商未能发出短信，请重新取号");
    // The flag makes repeated polls harmless: at a price of 150 cents the first successful poll
    // takes 150 and records the text, later ones only repeat the reply.
    if (!holding.charged) {
        holding.charged = true;
        account.balanceCents -= project.priceCents;
        state.numbers.received.push_back(
            {account.id, project.id, phone, sent.content, project.priceCents, std::chrono::system_clock::now()});
    }
    return "1|" + phone + gbk("|发送成功：短信已由卡商发往") + sent.sendNumber;
}

// Gives false when the number is not held or no text was submitted for it. The charge is left to
// the next sendResultReply.
bool decideSendNow(State& state, std::string_view phone, bool succeeded) {
    const auto it = state.numbers.held.find(phone);
    if (it == state.numbers.held.end() || !it->second.sent) return false;
    it->second.sent->succeeded = succeeded;
    return true;
}

void addSendMethods(MethodTable& table) {
    table.add("fdx_tj", submitText);
}

}  // namespace velquin::sim
