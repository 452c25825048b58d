/*
 * Checks typed form fields one rule after another and stops at the first that fails, so the order
 * of the lines decides which message the user sees. The returned views point at string literals
 * and stay valid after the call; nullopt means that every check passed.
 */
#include "login/FormChecks.h"

namespace velquin::login {

bool userNameCharactersAllowed(std::string_view userName) {
    for (char c : userName) {
        // Folds capitals before the test: 'Q' is 81, 81 - 65 + 97 = 113, which is 'q'. An empty
        // name passes here and is caught by the length checks.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '@' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

std::optional<std::string_view> signInFormError(std::string_view userName, std::string_view password) {
    if (!userNameCharactersAllowed(userName)) return "用户名不支持中文或字符";
    if (userName.size() < 6) return "用户名长度少于6位。";
    if (password.size() < 6) return "密码长度少于6位。";
    // With the check above, 6 to 16 bytes pass.
    if (password.size() > 16) return "密码长度大于16位。";
    if (userName.size() > 16) return "用户长度大于16位。";
    return std::nullopt;
}

std::optional<std::string_view> registrationFormError(const RegistrationForm& form) {
    if (!userNameCharactersAllowed(form.userName)) return "注册不支持中文或字符";
    if (form.userName.size() < 6) return "用户名长度必须大于6位。";
    if (form.password.size() < 6) return "密码长度必须大于6位。";
    if (form.confirmation.size() < 6) return "确认密码长度必须大于6位。";
    if (form.password != form.confirmation) return "密码与确认密码不一致。";
    if (form.securityAnswer.size() < 3) return "安全答案必须大于3位。";
    if (form.userName.size() > 16) return "用户名长度不能大于16位。";
    if (form.password.size() > 16) return "密码长度不能大于16位。";
    if (form.confirmation.size() > 16) return "确认密码长度不能大于16位。";
    if (form.contactQq.size() < 5) return "QQ号位数必须大于6位";
    if (form.realName.empty()) return "请输入支付宝姓名[用于开发者提现]";
    if (form.alipayAccount.empty()) return "请输入支付宝账号[用于开发者提现]";
    return std::nullopt;
}

}  // namespace velquin::login
