#pragma once
// The ten services of the platform server and which method belongs to which. A method asked on a
// port that does not serve it is answered like an unknown path, as the real server does.
#include <array>
#include <optional>
#include <string_view>

#include "core/ServiceEndpoints.h"

namespace velquin::sim {

enum class Service { account, project, user, takeNumber, release, poll, records, sendSms, withdraw, recharge };

inline constexpr std::array<Service, 10> kAllServices{
    Service::account, Service::project, Service::user,    Service::takeNumber, Service::release,
    Service::poll,    Service::records, Service::sendSms, Service::withdraw,   Service::recharge};

// Every method of the protocol, whether or not the simulator has a handler for it yet.
std::optional<Service> serviceOfMethod(std::string_view method);

int portOf(const ServicePorts& ports, Service service);
void setPort(ServicePorts& ports, Service service, int port);

// "account", "take_number", ...: the word used on the command line and, with "_port", in config files.
std::string_view serviceKey(Service service);
std::optional<Service> serviceFromKey(std::string_view key);

}  // namespace velquin::sim
