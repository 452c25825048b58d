/*
 * Brings up what a bench needs before it can measure: a Qt platform, a simulator inside this
 * process or as a child process, an account pointed at its ports, and a segment service with a
 * certificate made for the run. Failures are reported on standard error and returned as null or
 * false, so the caller decides whether to end. The child process passes its ports back through a
 * file in a temporary folder, and the account is built from that text. Both classes must have
 * started successfully before their other results are used.
 */
#include "support/BenchStart.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

#include "core/ApiClient.h"
#include "core/Config.h"
#include "core/PlatformApi.h"

namespace velquin::bench {

namespace fs = std::filesystem;

// Changes only the environment, so it has an effect only when called before QApplication is
// constructed. A platform already set by the caller wins over everything else.
void preferOffscreen(bool displayAllowed) {
    if (std::getenv("QT_QPA_PLATFORM")) return;
    if (displayAllowed && std::getenv("DISPLAY")) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

sim::SimOptions simulatorOptions() {
    sim::SimOptions options;
    options.seedFile = VELQUIN_SIM_SEED;
    options.controlPort = -1;
    return options;
}

std::unique_ptr<sim::Simulator> startSimulator(const sim::SimOptions& options) {
    auto simulator = std::make_unique<sim::Simulator>(options);
    std::string error;
    if (!simulator->start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return nullptr;
    }
    return simulator;
}

std::unique_ptr<SignedInAccount> demoAccount(const ServicePorts& ports) {
    return std::make_unique<SignedInAccount>(ports);
}

// The credentials come from the account itself, and applying the reply's fields to it decides
// whether the sign-in counts as successful.
bool signIn(SignedInAccount& signedIn) {
    ApiClient client;
    if (signedIn.account.applySignReply(signedIn.platform.signIn(client, signedIn.account.credentials()).fields))
        return true;
    std::fprintf(stderr, "sign-in against the simulator failed\n");
    return false;
}

bool SimulatorProcess::start(const QStringList& arguments) {
    const QString portsFile = m_dir.filePath(QStringLiteral("ports.ini"));
    // The child's error output goes straight to this process's standard error, so its own messages
    // show up beside the ones printed here.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(VELQUIN_SIM_EXE),
                    QStringList{QStringLiteral("--seed"), QStringLiteral(VELQUIN_SIM_SEED),
                                QStringLiteral("--free-ports"), QStringLiteral("--ports-out"), portsFile} +
                        arguments);
    if (!m_process.waitForStarted(10000)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return false;
    }
    // The file is written in one go once every port listens; its last line ends it.
    QElapsedTimer waited;
    // This wait has its own 10 s limit, on top of the 10 s allowed for the process to start. If it
    // runs out, the child is left for stop() or the destructor to end.
    waited.start();
    while (waited.elapsed() < 10000) {
        std::ifstream in(portsFile.toStdString());
        std::stringstream text;
        text << in.rdbuf();
        m_portsConfig = text.str();
        // The empty check must come first, since back() needs a character. controlPort() reads the
        // m_portsConfig just stored and gives 0 until the port's line is there.
        if (!m_portsConfig.empty() && m_portsConfig.back() == '\n' && controlPort() > 0) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Paces the loop: waits up to 20 ms, or less if the child writes to its standard output.
        m_process.waitForReadyRead(20);
    }
    std::fprintf(stderr, "the simulator did not start\n");
    return false;
}

// Runs before the members are destroyed, so the child is stopped before its temporary folder is
// removed.
SimulatorProcess::~SimulatorProcess() {
    stop();
}

// Asks politely first and kills only after 5 s, so it can block for about 10 s. Does nothing when
// no process is running, so a second call is harmless.
void SimulatorProcess::stop() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// Looks for the key at the very start of a line and skips its 13 characters: "control_port=8123"
// gives 8123. Returns 0 when no such line exists, whichever section it is in.
int SimulatorProcess::controlPort() const {
    std::istringstream lines(m_portsConfig);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("control_port=", 0) == 0) return std::atoi(line.c_str() + 13);
    return 0;
}

std::unique_ptr<SignedInAccount> SimulatorProcess::demoAccount() const {
    return std::make_unique<SignedInAccount>(Config::parse(m_portsConfig).ports);
}

bool SegmentLookup::start() {
    const fs::path ca = fs::path(m_dir.path().toStdString()) / "ca";
    const fs::path script = fs::path(VELQUIN_SIM_SEED).parent_path() / "make-test-ca.sh";
    // Waits for the script to finish, because the service's certificate and key are read from the
    // folder it fills. The quotes keep paths with spaces whole.
    if (std::system(("sh '" + script.string() + "' '" + ca.string() + "' >/dev/null 2>&1").c_str()) != 0) {
        std::fprintf(stderr, "could not make the test CA\n");
        return false;
    }
    sim::SegmentOptions options;
    options.certFile = ca / "server.pem";
    options.keyFile = ca / "server.key";
    options.records = sim::segmentRecordsFromSeed(sim::SeedFile::load(VELQUIN_SIM_SEED).value());
    m_service = std::make_unique<sim::SegmentService>(options);
    std::string error;
    if (!m_service->start(&error)) {
        std::fprintf(stderr, "segment service: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Needs a successful start(), as it reads the running service. The CA file lies in this object's
// temporary folder, so the object must outlive every use of the deployment.
void SegmentLookup::use(Deployment& deployment) const {
    deployment.segmentHost = m_service->host();
    deployment.segmentCaFile = (fs::path(m_dir.path().toStdString()) / "ca" / "ca.pem").string();
}

// A high-water mark: it never falls when memory is freed, so a later reading includes every
// earlier peak.
long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace velquin::bench
