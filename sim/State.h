#pragma once
// Everything the simulated platform knows. One mutex in the Simulator guards it; method handlers get
// it already locked. All texts are GBK.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "AccountRecords.h"
#include "Catalogue.h"
#include "Docking.h"
#include "Money.h"
#include "NumberPool.h"
#include "SeedFile.h"

namespace velquin::sim {

struct Account {
    int id = 0;
    std::string name;
    std::string password;
    std::int64_t balanceCents = 0;
    std::int64_t withdrawableCents = 0;
    std::string securityQuestion;
    std::string securityAnswer;
    std::string contactQq;
    std::string realName;
    std::string alipay;
    std::string kind;  // gbk("用户"), or gbk("商户") for card merchants
    int referrerId = 0;
};

struct State {
    std::string notice;            // announcement shown after login
    std::string serviceQq;         // customer-service QQ number
    std::deque<Account> accounts;  // a deque: references stay valid as accounts are added
    int nextAccountId = 10001;
    Catalogue catalogue;
    NumberPool numbers;
    Docking docking;
    AccountRecords records;
    Money money;

    // Sections other than [platform] and [account NAME] are left for their own loaders.
    static State fromSeed(const SeedFile& seed);

    // Names compare without regard to ASCII case, as the platform's database does.
    Account* findAccount(std::string_view name);
    Account* findAccountById(int id);
    // The account whose name and password match, or nullptr.
    Account* authenticate(std::string_view name, std::string_view password);
    Account& addAccount(Account account);  // assigns the id
};

// "25.5" / "25.50" -> 2550; text after the second decimal is ignored, a bad text gives 0.
std::int64_t parseMoney(std::string_view text);
// 2550 -> "25.50", -5 -> "-0.05".
std::string formatMoney(std::int64_t cents);

}  // namespace velquin::sim
