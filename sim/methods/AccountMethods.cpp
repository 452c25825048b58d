// sign and ZC, and the changes of password, profile and security question that the current security
// answer authorises.
#include <string>
#include <vector>

#include "Methods.h"
#include "base/Text.h"

namespace velquin::sim {

namespace {

// The separator goes before each field but the first, so an empty field still keeps its place:
// {"5", "", "7"} becomes "5||7". sign() depends on this, because its reply is read by position.
std::string join(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += '|';
        out += fields[i];
    }
    return out;
}

// The reply holds eleven fields whose order is the contract: the two money amounts first, the
// account's kind last. A failed login answers with one sentence instead of fields.
std::string sign(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return gbk("用户名或密码错误");
    return join({formatMoney(account->balanceCents), formatMoney(account->withdrawableCents),
                 std::to_string(account->id), std::to_string(account->referrerId), account->securityQuestion,
                 account->contactQq, account->realName, account->alipay, state.notice, state.serviceQq, account->kind});
}

// The referrer may be given by user ID (what the form asks for) or by user name.
const Account* findReferrer(State& state, const std::string& referee) {
    // A name wins over an ID: an account named "12" is found before the account whose ID is 12.
    if (const Account* byName = state.findAccount(referee)) return byName;
    // Printing the parsed ID again and comparing it with the input admits the plain decimal form
    // alone: "7" can match, "07" and "7x" cannot.
    const auto id = text::toInt(referee);
    return id > 0 && std::to_string(id) == referee ? state.findAccountById(static_cast<int>(id)) : nullptr;
}

// The checks run in order and the first that fails gives the reply. The state changes only at
// addAccount, so a refused registration leaves nothing behind.
std::string registerAccount(const Call& call, State& state) {
    const std::string name = call.param("username");
    const std::string password = call.param("password");
    if (name.empty()) return gbk("用户名不能为空");
    if (password.empty()) return gbk("密码不能为空");
    if (password != call.param("password1")) return gbk("两次输入的密码不一致");
    if (state.findAccount(name)) return gbk("用户名已存在");

    // 0 stands for no referrer and stays when Referee is empty. A Referee that is filled in must
    // resolve to an account, or the registration is refused.
    int referrerId = 0;
    if (const std::string referee = call.param("Referee"); !referee.empty()) {
        const Account* referrer = findReferrer(state, referee);
        if (!referrer) return gbk("推荐人不存在");
        referrerId = referrer->id;
    }

    Account account;
    account.name = name;
    account.password = password;
    // These fields are stored as sent, without a check for empty values. The security answer set
    // here is what authorised() later compares with w.
    account.contactQq = call.param("QQ");
    account.realName = call.param("Fullname");
    account.alipay = call.param("account");
    account.securityQuestion = call.param("problem");
    account.securityAnswer = call.param("Answer");
    account.kind = gbk("用户");
    account.referrerId = referrerId;
    state.addAccount(std::move(account));
    return gbk("注册成功");
}

// The account whose name, password and security answer (w) match; the refusal text otherwise.
Account* authorised(const Call& call, State& state, std::string& refusal) {
    Account* account = call.account(state);
    if (!account) {
        refusal = gbk("用户名或密码错误");
        return nullptr;
    }
    // The answer is compared byte for byte, and only once the login has succeeded, so a wrong
    // password is reported before a wrong answer.
    if (call.param("w") != account->securityAnswer) {
        refusal = gbk("安全答案错误");
        return nullptr;
    }
    return account;
}

// authorised() fills refusal only when it returns nullptr. Otherwise the pointer leads to the
// stored account, and assigning through it is the whole change.
std::string changePassword(const Call& call, State& state) {
    std::string refusal;
    Account* account = authorised(call, state, refusal);
    if (!account) return refusal;
    const std::string password = call.param("p");
    // The length is counted in bytes and both limits are allowed: 6 and 15 pass, 5 and 16 are
    // refused.
    if (password.size() < 6 || password.size() > 15) return gbk("新密码长度不符合");
    account->password = password;
    return gbk("修改成功");
}

std::string changeProfile(const Call& call, State& state) {
    std::string refusal;
    Account* account = authorised(call, state, refusal);
    if (!account) return refusal;
    // Only z and f are required. An empty q is accepted and clears the contact.
    if (call.param("z").empty() || call.param("f").empty()) return gbk("资料不完整");
    account->contactQq = call.param("q");
    account->realName = call.param("z");
    account->alipay = call.param("f");
    return gbk("修改成功");
}

std::string changeSecurityQuestion(const Call& call, State& state) {
    std::string refusal;
    Account* account = authorised(call, state, refusal);
    if (!account) return refusal;
    // Both values must be there before either is written, so question and answer change together
    // or not at all.
    if (call.param("xt").empty() || call.param("w1").empty()) return gbk("安全问题或答案为空");
    account->securityQuestion = call.param("xt");
    // From here on authorised() expects this answer in w; the previous one no longer passes.
    account->securityAnswer = call.param("w1");
    return gbk("修改成功");
}

}  // namespace

// The strings are the method names that requests carry, so they must stay as the client sends
// them. Each handler takes the call and the state and returns the reply text.
void addAccountMethods(MethodTable& table) {
    table.add("sign", sign);
    table.add("ZC", registerAccount);
    table.add("xg_mm", changePassword);
    table.add("xg_zl", changeProfile);
    table.add("xg_aq", changeSecurityQuestion);
}

}  // namespace velquin::sim
