#include "State.h"

#include <algorithm>

#include "base/Text.h"

namespace velquin::sim {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

State State::fromSeed(const SeedFile& seed) {
    State state;
    for (const auto& section : seed.sections) {
        if (section.kind == "platform") {
            state.notice = section.value("notice");
            state.serviceQq = section.value("service_qq");
        } else if (section.kind == "account" && !section.name.empty()) {
            Account account;
            account.name = section.name;
            account.password = section.value("password");
            account.balanceCents = parseMoney(section.value("balance", "0"));
            account.withdrawableCents = parseMoney(section.value("withdrawable", "0"));
            account.securityQuestion = section.value("security_question");
            account.securityAnswer = section.value("security_answer");
            account.contactQq = section.value("contact_qq");
            account.realName = section.value("real_name");
            account.alipay = section.value("alipay");
            account.kind = section.value("kind", gbk("用户"));
            account.referrerId = static_cast<int>(text::toInt(section.value("referrer_id")));
            const auto id = static_cast<int>(text::toInt(section.value("id")));
            if (id > 0) {
                account.id = id;
                state.accounts.push_back(std::move(account));
                state.nextAccountId = std::max(state.nextAccountId, id + 1);
            } else {
                state.addAccount(std::move(account));
            }
        }
    }
    loadCatalogue(seed, state);
    loadNumberPool(seed, state);
    return state;
}

Account* State::findAccount(std::string_view name) {
    for (auto& account : accounts) {
        if (sameName(account.name, name)) return &account;
    }
    return nullptr;
}

Account* State::findAccountById(int id) {
    for (auto& account : accounts) {
        if (account.id == id) return &account;
    }
    return nullptr;
}

Account* State::authenticate(std::string_view name, std::string_view password) {
    Account* account = findAccount(name);
    return account && account->password == password ? account : nullptr;
}

Account& State::addAccount(Account account) {
    account.id = nextAccountId++;
    accounts.push_back(std::move(account));
    return accounts.back();
}

std::int64_t parseMoney(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    std::int64_t cents = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) cents = cents * 10 + (text[i] - '0');
    cents *= 100;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::int64_t scale = 10;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && scale > 0; ++i, scale /= 10) {
            cents += (text[i] - '0') * scale;
        }
    }
    return negative ? -cents : cents;
}

std::string formatMoney(std::int64_t cents) {
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

}  // namespace velquin::sim
