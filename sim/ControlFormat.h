#pragma once
// Texts of the control interface. The request log is one line per request, fields separated by tabs:
//   port TAB method TAB rawPath [TAB key=value]...
// Every field has its bytes below 0x21, above 0x7E and "%" written as %XX (upper-case hex), so a line
// never holds a tab or line break of its own; decode each field once to get the bytes back (params GBK).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "WireRequest.h"
#include "core/ServiceEndpoints.h"

namespace velquin::sim {

std::string escapeLogField(std::string_view bytes);
std::string formatRequestLog(const std::vector<LoggedRequest>& requests);
std::vector<LoggedRequest> parseRequestLog(std::string_view text);

// What a test may read of the platform state from outside (GET /control/state): the accounts, the
// number pool and who holds what, favourites, and counts of the rest. Texts are GBK.
struct StateView {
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
    };
    struct Number {
        std::string phone;
        int carrier = 0;
        std::string region;
        int card = 0;
    };
    struct Holding {
        int accountId = 0;
        int projectId = 0;
        bool charged = false;
    };
    struct Withdrawal {
        int accountId = 0;
        std::int64_t cents = 0;
        std::string status;
    };
    std::vector<Account> accounts;
    std::vector<Number> numbers;                 // the pool, in its order
    std::map<std::string, Holding> held;         // by phone
    std::map<int, std::vector<int>> favourites;  // account ID -> project IDs, oldest first
    std::vector<Withdrawal> withdrawals;
    std::size_t projects = 0;
    std::size_t applications = 0;
    std::size_t receivedSms = 0;

    const Account* findAccount(std::string_view name) const;
    const Number* findNumber(std::string_view phone) const;
    std::vector<int> favouritesOf(int accountId) const;
};
std::string formatStateView(const StateView& state);
StateView parseStateView(std::string_view text);

// updatePort <= 0: no [update] section.
std::string formatPortsIni(const ServicePorts& ports, int controlPort, int updatePort = -1);

}  // namespace velquin::sim
