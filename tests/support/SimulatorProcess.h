#pragma once
// The simulator as the program it is (velquin-sim), started for one test or suite and driven over its
// control interface: the same road on Linux and for the Windows build under Wine, where the client
// reaches it over 127.0.0.1 as it would reach the platform.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ControlFormat.h"
#include "Faults.h"
#include "core/ServiceEndpoints.h"
#include "support/NativeProcess.h"

namespace velquin::test {

struct SimulatorSetup {
    std::optional<int> smsDelaySeconds{};         // default: the seed's
    std::optional<int> sendResultDelaySeconds{};  // default: the seed's
    std::size_t catalogueSize = 0;                // pad the catalogue to this many projects (0: as seeded)
    std::filesystem::path updateDir{};            // the update host's files; empty: no update host
    std::filesystem::path segmentCertDir{};       // make-test-ca's folder; empty: no segment service
};

class SimulatorProcess final {
public:
    explicit SimulatorProcess(SimulatorSetup setup = {}) : m_setup(std::move(setup)) {}
    ~SimulatorProcess() { stop(); }
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // Every port a free one, the seed of sim/seed.ini; false (the reason in error) when it does not come up.
    bool start(std::string* error = nullptr);
    // Returns once its control port no longer answers.
    void stop();
    // After stop: up again on the ports it had (platform services and control), in its seeded state,
    // as a server comes back after an outage.
    bool restart(std::string* error = nullptr);

    const ServicePorts& ports() const { return m_ports; }
    std::string endpoint(int port) const { return "127.0.0.1:" + std::to_string(port); }
    int controlPort() const { return m_controlPort; }
    int updatePort() const { return m_updatePort; }
    int segmentPort() const { return m_segmentPort; }
    // The client configuration fragment it reported ([server], [sim], [update], [segment]).
    const std::string& portsIni() const { return m_portsIni; }

    // The request log, in the control interface's text form (compare it whole), and parsed.
    std::string requestLog() const;
    std::vector<sim::LoggedRequest> requests() const { return sim::parseRequestLog(requestLog()); }
    void clearRequests() const;
    void reset() const;  // the seeded state again, no replies queued, no faults, an empty log
    void setNextReply(const std::string& method, const std::string& gbkBytes) const;
    // mode: a fault's name ("stall", "refuse", ...); count: how many requests, absent for all.
    void setFault(const std::string& method, const std::string& mode, std::optional<int> count = {}) const;
    void setFault(const std::string& method, sim::Fault fault, std::optional<int> count = {}) const {
        setFault(method, std::string(sim::faultName(fault)), count);
    }
    void clearFaults(const std::string& method = {}) const;
    void clearNextReplies(const std::string& method = {}) const;
    int stalledReplies() const;
    void setPackageFault(const std::string& mode) const;  // none, truncate or stall
    void setPackageFault(sim::PackageFault fault) const;
    bool deliverSms(const std::string& phone, const std::string& gbkText = {}) const;
    bool decideSend(const std::string& phone, bool succeeded) const;

    // The platform state as the control interface shows it, read now.
    sim::StateView state() const;
    // A plain account with nothing on it; its ID.
    int addAccount(const std::string& name, const std::string& password) const;
    // account (a name) holds phone under project from now on, as if just taken; used: also taken before.
    void hold(const std::string& phone, const std::string& account, int project, bool used = false) const;
    // An SMS charged to the account (an ID) under project, secondsAgo in the past.
    void addReceivedSms(int accountId, int project, const std::string& phone, const std::string& gbkText,
                        std::int64_t cents, int secondsAgo) const;

    // The segment service (started with segmentCertDir).
    std::string segmentHost() const { return "localhost:" + std::to_string(m_segmentPort); }
    std::filesystem::path segmentCaFile() const { return m_setup.segmentCertDir / "ca.pem"; }
    std::vector<std::string> segmentLookups() const;
    void clearSegmentLookups() const;
    void holdSegmentLookups(bool held) const;
    int heldSegmentLookups() const;
    void setSegmentFault(sim::Fault fault, std::optional<int> count = {}) const;
    void clearSegmentFault() const;

    struct Reply {
        long status = 0;  // 0: no exchange
        std::string body;
    };
    // One request to the control port (for a test of that interface itself).
    Reply control(const char* verb, const std::string& target, const std::string& body = {}) const;

private:
    void expectOk(const char* verb, const std::string& target, const std::string& body = {}) const;

    SimulatorSetup m_setup;
    bool launch(std::vector<std::string> ports, std::string* error);

    NativeProcess m_process;
    ServicePorts m_ports;
    int m_controlPort = -1;
    int m_updatePort = -1;
    int m_segmentPort = -1;
    std::string m_portsIni;
};

}  // namespace velquin::test
