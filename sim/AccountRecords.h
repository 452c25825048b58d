#pragma once
// Money movements of the accounts as the records port reports them: withdrawal applications and
// recharges (the SMS and referral records come from what the number pool really charged). Part of State.
#include <chrono>
#include <string>
#include <vector>

#include "SeedFile.h"

namespace velquin::sim {

struct State;

struct WithdrawalEntry {
    int accountId = 0;
    std::string holderName;  // GBK, like every text here
    std::string payeeAccount;
    std::string amount;  // yuan, as the platform writes it
    std::string time;
    std::string result;
    std::string serial;
};

struct RechargeEntry {
    int accountId = 0;
    std::string orderNumber;
    std::string amount;
    std::string channel;
    std::string time;
    std::string result;
};

struct AccountRecords {
    std::vector<WithdrawalEntry> withdrawals;  // oldest first
    std::vector<RechargeEntry> recharges;      // oldest first
    int referralPercent = 10;                  // of each referred user's SMS price, rounded down to the cent
};

// [records ACCOUNT]: withdrawal=NAME|ACCOUNT|AMOUNT|TIME|RESULT and recharge=ORDER|AMOUNT|CHANNEL|TIME|RESULT
// lines, oldest first. [platform] referral_percent.
void loadAccountRecords(const SeedFile& seed, State& state);

// "2026-03-14 09:30:00", local time.
std::string recordTime(std::chrono::system_clock::time_point at);

}  // namespace velquin::sim
