/*
 * Builds the platform's in-memory state from a parsed seed file and gives handlers account lookup
 * and money conversion. Platform texts and accounts are read section by section, then the loaders
 * for catalogue, numbers, docking and records run on the same State. Money is held as integer
 * cents, with parseMoney and formatMoney converting to and from yuan texts.
 */
#include "State.h"

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include "base/Text.h"

namespace velquin::sim {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Money keys are yuan texts kept in cents; other numbers are plain integers.
using AccountTarget = std::variant<std::string Account::*, std::int64_t Account::*, int Account::*>;
// The section heading supplies the name, so it has no entry here. The variant's member type
// decides how a text is converted.
const std::array<std::pair<std::string_view, AccountTarget>, 11> kAccountKeys{{
    {"id", &Account::id},
    {"password", &Account::password},
    {"balance", &Account::balanceCents},
    {"withdrawable", &Account::withdrawableCents},
    {"security_question", &Account::securityQuestion},
    {"security_answer", &Account::securityAnswer},
    {"contact_qq", &Account::contactQq},
    {"real_name", &Account::realName},
    {"alipay", &Account::alipay},
    {"kind", &Account::kind},
    {"referrer_id", &Account::referrerId},
}};

// The default kind is set first so that a "kind" entry can replace it. Unknown keys are skipped,
// and an id left at 0 tells fromSeed to assign one.
Account accountFromSeed(const SeedSection& section) {
    Account account;
    account.name = section.name;
    account.kind = gbk("用户");
    for (const auto& [key, value] : section.entries) {
        for (const auto& [name, target] : kAccountKeys) {
            if (name != key) continue;
            if (const auto* str = std::get_if<std::string Account::*>(&target)) account.*(*str) = value;
            if (const auto* money = std::get_if<std::int64_t Account::*>(&target))
                account.*(*money) = parseMoney(value);
            if (const auto* number = std::get_if<int Account::*>(&target))
                account.*(*number) = static_cast<int>(text::toInt(value));
        }
    }
    return account;
}

}  // namespace

State State::fromSeed(const SeedFile& seed) {
    State state;
    for (const auto& section : seed.sections) {
        if (section.kind == "platform") {
            state.notice = section.value("notice");
            state.serviceQq = section.value("service_qq");
            state.money.transferHolder = section.value("transfer_holder");
            state.money.transferAccount = section.value("transfer_account");
        } else if (section.kind == "account" && !section.name.empty()) {
            Account account = accountFromSeed(section);
            // A seeded id of 10005 moves the counter to 10006, while an id of 7 leaves it at
            // 10001.
            if (account.id > 0) {
                state.nextAccountId = std::max(state.nextAccountId, account.id + 1);
                state.accounts.push_back(std::move(account));
            } else {
                state.addAccount(std::move(account));
            }
        }
    }
    // These run after the loop, so every seeded account is present wherever its section stands in
    // the file.
    loadCatalogue(seed, state);
    loadNumberPool(seed, state);
    loadDocking(seed, state);
    loadAccountRecords(seed, state);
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

// The name ignores ASCII case but the password must match byte for byte. An unknown name and a
// wrong password give the same nullptr.
Account* State::authenticate(std::string_view name, std::string_view password) {
    Account* account = findAccount(name);
    return account && account->password == password ? account : nullptr;
}

// Overwrites whatever id the caller set.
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
        // scale runs 10, 1, 0, which ends the loop after two decimals: "25.5" is 2500 + 5 * 10 =
        // 2550. Reading stops at the first unexpected character and keeps what came before, so
        // "12x" gives 1200.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && scale > 0; ++i, scale /= 10) {
            cents += (text[i] - '0') * scale;
        }
    }
    return negative ? -cents : cents;
}

std::string formatMoney(std::int64_t cents) {
    // The sign is handled apart because -5 / 100 is 0 and would lose it; here 5 gives "0" and
    // "05", then "-" goes in front.
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) fraction.insert(0, "0");
    return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

}  // namespace velquin::sim
