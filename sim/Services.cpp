/*
 * Maps method names to services, services to their port fields, and services to key words and
 * back. Lookups scan small constant tables from the front, and an unknown method or key gives
 * nullopt. Reading and writing a port share one switch, so both agree on the field. A new service
 * needs a row in the key table and a case in that switch, besides its methods.
 */
#include "Services.h"

#include <utility>

namespace velquin::sim {

namespace {

struct MethodService {
    std::string_view method;
    Service service;
};

// Names are compared whole and with case, and their prefixes say nothing about the service: yh_qh
// belongs to takeNumber but yh_qm to poll, and tj to withdraw but tj_mx to records. No name occurs
// twice, so the order of the rows does not matter.
constexpr MethodService kMethods[] = {
    {"sign", Service::account},         {"ZC", Service::account},
    {"xg_mm", Service::account},        {"xg_aq", Service::account},
    {"xg_zl", Service::account},        {"liebiao_xm", Service::project},
    {"xiangmu_ysc", Service::project},  {"xiangmu_shouchan", Service::project},
    {"xiangmu_qxsc", Service::project}, {"sq_dx", Service::project},
    {"yh_gx", Service::user},           {"yh_zs_lb", Service::user},
    {"yh_zs_jr", Service::user},        {"yh_zs_sc", Service::user},
    {"yh_zs_fhzt", Service::user},      {"yh_zs_gk_lb", Service::user},
    {"yh_qh", Service::takeNumber},     {"yh_sf", Service::release},
    {"yh_lh", Service::release},        {"yh_qm", Service::poll},
    {"cz_tj", Service::poll},           {"yh_mx", Service::records},
    {"yh_mx_s", Service::records},      {"tj_mx", Service::records},
    {"tj_mx_s", Service::records},      {"tx_mx", Service::records},
    {"cz_mx", Service::records},        {"fdx_tj", Service::sendSms},
    {"tj", Service::withdraw},          {"sc", Service::recharge},
    {"cx", Service::recharge},
};

// Read in both directions, so services and words must each stay unique for a key to lead back to
// its service.
constexpr std::pair<Service, std::string_view> kKeys[] = {
    {Service::account, "account"},        {Service::project, "project"},  {Service::user, "user"},
    {Service::takeNumber, "take_number"}, {Service::release, "release"},  {Service::poll, "poll"},
    {Service::records, "records"},        {Service::sendSms, "send_sms"}, {Service::withdraw, "withdraw"},
    {Service::recharge, "recharge"},
};

// Works for const and mutable ports alike.
template <class Ports>
auto slotOf(Ports& ports, Service service) -> decltype(&ports.account) {
    // The result points to const for const ports, which lets portOf() and setPort() share this
    // switch. Without a default label, compilers that warn about unhandled enumerators can point
    // out a missing case.
    switch (service) {
        case Service::account:
            return &ports.account;
        case Service::project:
            return &ports.project;
        case Service::user:
            return &ports.user;
        case Service::takeNumber:
            return &ports.takeNumber;
        case Service::release:
            return &ports.release;
        case Service::poll:
            return &ports.poll;
        case Service::records:
            return &ports.records;
        case Service::sendSms:
            return &ports.sendSms;
        case Service::withdraw:
            return &ports.withdraw;
        case Service::recharge:
            return &ports.recharge;
    }
    // Reached only by a value that is no enumerator; callers dereference the result without a
    // check, so it must not be null.
    return &ports.account;
}

}  // namespace

std::optional<Service> serviceOfMethod(std::string_view method) {
    for (const auto& entry : kMethods) {
        if (entry.method == method) return entry.service;
    }
    return std::nullopt;
}

int portOf(const ServicePorts& ports, Service service) {
    return *slotOf(ports, service);
}

void setPort(ServicePorts& ports, Service service, int port) {
    *slotOf(ports, service) = port;
}

std::string_view serviceKey(Service service) {
    for (const auto& [s, key] : kKeys) {
        if (s == service) return key;
    }
    // Empty for a service without a row above.
    return {};
}

std::optional<Service> serviceFromKey(std::string_view key) {
    for (const auto& [s, k] : kKeys) {
        if (k == key) return s;
    }
    return std::nullopt;
}

}  // namespace velquin::sim
