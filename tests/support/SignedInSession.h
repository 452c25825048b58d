#pragma once
// The session every GUI test starts from: the demo account signed in against an in-process
// simulator's services (what a successful sign-in leaves in the session).
#include "Simulator.h"
#include "core/Session.h"

namespace velquin::test {

inline void signInAsDemo(Session& session, const sim::Simulator& simulator) {
    session.config.serverAddress = "127.0.0.1";
    session.config.serviceQq = "800012345";
    session.serverAddress = session.config.serverAddress;
    session.endpoints = ServiceEndpoints::build(session.serverAddress, simulator.ports());
    session.userName = "demo01";
    session.password = "demo123456";
}

}  // namespace velquin::test
