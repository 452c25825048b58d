/*
 * Joins one server address with each port, giving texts such as "host:82".
 */
#include "core/ServiceEndpoints.h"

namespace velquin {

ServiceEndpoints ServiceEndpoints::build(const std::string& serverAddress, const ServicePorts& ports) {
    auto at = [&serverAddress](int port) { return serverAddress + ":" + std::to_string(port); };
    // Filled by position: the order must match the struct's fields, and a swap of two would still
    // compile.
    return ServiceEndpoints{at(ports.account),  at(ports.project), at(ports.user),    at(ports.takeNumber),
                            at(ports.release),  at(ports.poll),    at(ports.records), at(ports.sendSms),
                            at(ports.withdraw), at(ports.recharge)};
}

}  // namespace velquin
