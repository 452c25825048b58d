#pragma once
// The one place that makes "a signed-in account" for tests, benches and the fault matrix: a deployment
// pointing at services on 127.0.0.1, the demo account's credentials as a successful sign-in leaves them,
// the platform client that carries both, and the clock pages and workers are handed (a fake one where a
// test puts it).
#include <memory>
#include <string>

#include "core/Account.h"
#include "core/Clock.h"
#include "core/Deployment.h"
#include "core/PlatformApi.h"
#include "core/ServiceEndpoints.h"

namespace velquin::test {

struct SignedInAccount {
    SignedInAccount() = default;
    explicit SignedInAccount(const ServicePorts& ports) { signInAsDemo(ports); }
    SignedInAccount(const SignedInAccount&) = delete;
    SignedInAccount& operator=(const SignedInAccount&) = delete;

    // The demo account at the services on ports; the rest of the account as it was.
    void signInAsDemo(const ServicePorts& ports) {
        deployment.serverAddress = "127.0.0.1";
        deployment.endpoints = ServiceEndpoints::build(deployment.serverAddress, ports);
        deployment.serviceQq = "800012345";
        account.userName = "demo01";
        account.password = "demo123456";
    }
    // Another account of the seed at the same services.
    void signInAs(std::string userName, std::string password) {
        account.userName = std::move(userName);
        account.password = std::move(password);
    }

    Deployment deployment;
    Account account;
    const PlatformClient platform{deployment, account};
    std::shared_ptr<Clock> clock = Clock::system();
};

}  // namespace velquin::test
