#pragma once
// The process-wide record: start-up values, service addresses, the signed-in user and the account
// facts of the sign-in reply. Written on the window thread only, before workers start (and by the
// profile windows); workers read it without locks.
#include <memory>
#include <string>
#include <vector>

#include "core/ApiClient.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/ServiceEndpoints.h"
#include "core/Version.h"

namespace velquin {

struct Session {
    static constexpr const char* kClientVersion = kVersion;

    std::string clientVersion = kClientVersion;
    std::string executableName;
    std::string updateHost;
    std::string offeredVersion;  // what the version file announced, once start-up hands over to the update
    std::string serverAddress;
    ServiceEndpoints endpoints;
    std::string settingsRoot;

    std::string userName;
    std::string password;

    std::string balance;
    std::string withdrawable;
    std::string securityQuestion;
    std::string contactQq;
    std::string realName;
    std::string alipayAccount;
    std::string announcement;
    std::string serviceQq;

    // Time, pauses and random draws of every handler and worker; tests put a fake clock here.
    std::shared_ptr<Clock> clock = Clock::system();

    Config config;

    Credentials credentials() const { return {userName, password}; }

    // Takes fields 0, 1, 4..9 of a sign-in reply of at least 11 fields; false (nothing taken) otherwise.
    bool applySignReply(const std::vector<std::string>& fields);
};

}  // namespace velquin
