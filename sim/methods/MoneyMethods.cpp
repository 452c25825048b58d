// cx, sc, cz_tj and tj: recharging by trade number or QR code, and developer withdrawals.
#include <chrono>
#include <string>

#include "Methods.h"
#include "QrPicture.h"
#include "base/Text.h"

namespace velquin::sim {

namespace {

using SystemClock = std::chrono::system_clock;

const std::string kMessageMarker{"\xFF\x7B\xE7", 3};

std::string refusedLogin() {
    return gbk("用户名或密码错误");
}

std::string transferAccount(const Call& call, State& state) {
    if (!call.account(state)) return refusedLogin();
    return state.money.transferHolder + "|" + state.money.transferAccount;
}

// A refusal travels as a message after the marker; the bytes before it are what a real server's
// framing leaves there.
std::string qrMessage(std::string_view utf8) {
    return "\x89" + kMessageMarker + gbk(utf8);
}

std::string qrRecharge(const Call& call, State& state) {
    const Account* account = call.account(state);
    if (!account) return qrMessage("用户名或密码错误");
    const std::int64_t cents = parseMoney(call.param("j"));
    if (cents < 1000) return qrMessage("充值金额不能少于10元");
    const std::string link = "https://qr.alipay.example/pay?user=" + account->name + "&amount=" + formatMoney(cents);
    std::string picture = qrPng(link);
    return picture.empty() ? qrMessage("二维码生成失败，请使用手动充值") : picture;
}

std::string submitTradeNumber(const Call& call, State& state) {
    Account* account = call.account(state);
    if (!account) return refusedLogin();
    const std::string tradeNumber = call.param("d");
    const auto cents = tradeNumberCents(tradeNumber);
    if (!cents) return gbk("交易号不存在");
    if (state.money.creditedTradeNumbers.contains(tradeNumber)) return gbk("该交易号已充值");
    state.money.creditedTradeNumbers.insert(tradeNumber);
    state.money.recharges.push_back({account->id, *cents, tradeNumber, SystemClock::now()});
    // The recharge list of the records port shows it from now on.
    state.records.recharges.push_back(
        {account->id, tradeNumber, formatMoney(*cents), gbk("支付宝"), recordTime(SystemClock::now()), gbk("成功")});
    account->balanceCents += *cents;
    return gbk("充值成功，到账") + formatMoney(*cents) + gbk("元");
}

std::string withdraw(const Call& call, State& state) {
    Account* account = call.account(state);
    if (!account) return refusedLogin();
    const std::int64_t cents = parseMoney(call.param("j"));
    if (cents < 1000) return gbk("提现金额最低10元起");
    if (cents > account->withdrawableCents) return gbk("可提现金额不足");
    const auto now = SystemClock::now();
    for (const Withdrawal& earlier : state.money.withdrawals) {
        if (earlier.accountId == account->id && now - earlier.at < kWithdrawalInterval)
            return gbk("每次提现需要间隔10分钟");
    }
    account->withdrawableCents -= cents;
    account->balanceCents -= cents;
    state.money.withdrawals.push_back({account->id, cents, now, gbk("处理中")});
    // The withdrawal list of the records port shows the application from now on.
    state.records.withdrawals.push_back({account->id, account->realName, account->alipay, formatMoney(cents),
                                         recordTime(now), gbk("处理中"),
                                         std::to_string(state.records.withdrawals.size() + 1)});
    return gbk("提现申请已提交，处理中");
}

}  // namespace

void addMoneyMethods(MethodTable& table) {
    table.add("cx", transferAccount);
    table.add("sc", qrRecharge);
    table.add("cz_tj", submitTradeNumber);
    table.add("tj", withdraw);
}

}  // namespace velquin::sim
