#pragma once
// What every client bench starts from: the Qt platform, the simulator (in this process or in one of
// its own), the demo account and its sign-in, the HTTPS segment service, and the peak RSS.
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>

#include "SegmentService.h"
#include "Simulator.h"
#include "support/SignedInAccount.h"

namespace velquin::bench {

// Offscreen unless the caller chose a platform, or (when a display may be used) one is there.
void preferOffscreen(bool displayAllowed = false);

// The seed, and no control port.
sim::SimOptions simulatorOptions();
// Started in this process; nullptr (and the reason on standard error) when it cannot start.
std::unique_ptr<sim::Simulator> startSimulator(const sim::SimOptions& options);

using test::SignedInAccount;

// The demo account at these services, not yet signed in (the credentials only).
std::unique_ptr<SignedInAccount> demoAccount(const ServicePorts& ports);
// The sign-in request, its reply taken into the account; false (with a message) when refused.
bool signIn(SignedInAccount& signedIn);

// velquin-sim in a process of its own, so that its threads and memory stay out of the figures.
class SimulatorProcess {
public:
    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;
    // Starts it with the seed, free ports and these further arguments; false when it did not come up.
    bool start(const QStringList& arguments = {});
    // The client configuration the simulator wrote (service ports, [sim] control_port).
    const std::string& portsConfig() const { return m_portsConfig; }
    int controlPort() const;
    // The demo account at the simulator's services, not yet signed in.
    std::unique_ptr<SignedInAccount> demoAccount() const;
    // Ends it (the destructor does too).
    void stop();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    std::string m_portsConfig;
};

// The home-province lookup over HTTPS, trusted through a certificate authority made for the run.
class SegmentLookup {
public:
    bool start();
    // Points the deployment at it.
    void use(Deployment& deployment) const;
    const sim::SegmentService& service() const { return *m_service; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<sim::SegmentService> m_service;
};

// getrusage's peak resident set of this process, in kB.
long peakRssKb();

}  // namespace velquin::bench
