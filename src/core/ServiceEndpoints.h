/*
 * Holds the default port of each group of server methods and the addresses built from them. Build
 * once the server address is known; without a ports argument the defaults below apply.
 */
#pragma once
#include <string>

namespace velquin {

struct ServicePorts {
    int account = 82;
    int project = 83;
    int user = 85;
    int takeNumber = 81;
    int release = 107;
    // Same default as withdraw, so both endpoints are then the same text.
    int poll = 38123;
    int records = 130;
    int sendSms = 1780;
    int withdraw = 38123;
    int recharge = 16899;
};

// Ten "host:port" texts, one per group of server methods.
struct ServiceEndpoints {
    std::string accountEndpoint;
    std::string projectEndpoint;
    std::string userEndpoint;
    std::string takeNumberEndpoint;
    std::string releaseEndpoint;
    std::string pollEndpoint;
    std::string recordsEndpoint;
    std::string sendSmsEndpoint;
    std::string withdrawEndpoint;
    std::string rechargeEndpoint;

    static ServiceEndpoints build(const std::string& serverAddress, const ServicePorts& ports = {});
};

}  // namespace velquin
