#pragma once
// The signed-in user: the credentials every request carries and the facts of the sign-in reply.
// Written on the window thread only, by sign-in and the profile and security windows; workers read it
// without locks.
#include <string>
#include <vector>

#include "core/ApiClient.h"

namespace velquin {

struct Account {
    std::string userName;  // GBK, like every field
    std::string password;

    std::string balance;
    std::string withdrawable;
    std::string securityQuestion;
    std::string contactQq;
    std::string realName;
    std::string alipayAccount;
    std::string announcement;
    std::string serviceQq;  // the platform's, from the sign-in reply

    Credentials credentials() const { return {userName, password}; }

    // Takes fields 0, 1, 4..9 of a sign-in reply of at least 11 fields; false (nothing taken) otherwise.
    bool applySignReply(const std::vector<std::string>& fields);
};

}  // namespace velquin
