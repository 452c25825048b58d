#pragma once
// Money that moves in and out of the simulated platform: the account users transfer to, the trade
// numbers already credited, and the withdrawal applications.
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velquin::sim {

struct Withdrawal {
    int accountId = 0;
    std::int64_t cents = 0;
    std::chrono::system_clock::time_point at;
    std::string status;  // GBK, "处理中" until the platform pays
};

struct Recharge {
    int accountId = 0;
    std::int64_t cents = 0;
    std::string tradeNumber;
    std::chrono::system_clock::time_point at;
};

struct Money {
    std::string transferHolder;   // GBK
    std::string transferAccount;  // GBK
    std::set<std::string, std::less<>> creditedTradeNumbers;
    std::vector<Recharge> recharges;
    std::vector<Withdrawal> withdrawals;
};

// A platform applies for one withdrawal per account in this time.
inline constexpr std::chrono::minutes kWithdrawalInterval{10};

// 32 ASCII digits whose last six are the transferred amount in cents (above zero), or nothing.
std::optional<std::int64_t> tradeNumberCents(std::string_view tradeNumber);

}  // namespace velquin::sim
