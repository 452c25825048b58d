/*
 * Decides whether a filled-in form may be sent. The tests run in a fixed order and stop at the
 * first failure, so their order chooses the message. The returned views point at string literals
 * and stay valid for the whole run.
 */
#include "account/AccountChecks.h"

#include "base/Text.h"

namespace velquin::account {

std::optional<std::string_view> passwordChangeError(std::string_view answer, std::string_view newPassword,
                                                    std::string_view confirmation) {
    if (answer.empty()) return "请输入安全答案";
    if (newPassword.size() < 6 || newPassword.size() > 15) return "新密码长度不够或新密码长度过长";
    // Tested before the comparison, so a short confirmation gets its own message; one that is too
    // long is reported as a mismatch.
    if (confirmation.size() < 6) return "确认码长度不够";
    if (newPassword != confirmation) return "输入的新密码与确认码不一致";
    return std::nullopt;
}

// A QQ number of five digits is at most 99999 and fails the limit of 100000.
std::optional<std::string_view> profileChangeError(std::string_view answer, std::string_view contactQq,
                                                   std::string_view realName, std::string_view alipayAccount) {
    if (answer.empty()) return "请输入安全答案";
    // A text of 6 bytes or more passes whatever it holds.
    if (contactQq.size() < 6 && text::toInt(contactQq) < 100000) return "请输入正确的联系QQ";
    if (realName.empty()) return "请输入真实姓名";
    if (alipayAccount.empty()) return "请输入支付宝";
    return std::nullopt;
}

std::optional<std::string_view> securityChangeError(std::string_view currentAnswer, std::string_view newAnswer) {
    if (currentAnswer.empty()) return "请输入旧的安全答案";
    if (newAnswer.empty()) return "请输入新的安全答案";
    return std::nullopt;
}

}  // namespace velquin::account
