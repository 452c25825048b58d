// velquin-sim: the platform simulator as a program, for running the client against it by hand or
// from tests in other processes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "SeedFile.h"
#include "SegmentService.h"
#include "Services.h"
#include "Simulator.h"

namespace {

namespace sim = velquin::sim;
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: velquin-sim [--seed FILE] [--free-ports | --port-base N] [--port SERVICE=N]...\n"
    "                   [--control-port N] [--update-dir DIR [--update-port N]] [--ports-out FILE]\n"
    "                   [--sms-delay S] [--send-delay S] [--catalogue-size N] [--public-docking-size N]\n"
    "                   [--segment-cert-dir DIR [--segment-port N]] [--lifeline PORT]\n"
    "  --seed FILE        accounts and texts (default: seed.ini beside the program, else the source copy)\n"
    "  --free-ports       every service listens on a free port chosen by the system\n"
    "  --port-base N      services on N, N+1, ... in the order account project user take_number release\n"
    "                     poll(=withdraw) records send_sms recharge; the control port on N+9\n"
    "  --port SERVICE=N   one service's port (SERVICE: account project user take_number release poll\n"
    "                     records send_sms withdraw recharge); services with equal ports share a listener\n"
    "  --control-port N   the control interface's port (default: a free port; -1: none)\n"
    "  --update-dir DIR   also run the update host: /yh.txt, /ky.zip and /ky.zip.sig from DIR\n"
    "  --update-port N    its port (default: 80; with --free-ports a free port; with --port-base N+10)\n"
    "  --ports-out FILE   write the bound ports as a client config fragment once listening\n"
    "  --sms-delay S      seconds from a take to its SMS (overrides the seed; negative: only when delivered\n"
    "                     through POST /control/deliver)\n"
    "  --send-delay S     seconds from a submitted text (fdx_tj) to its send result (overrides the seed;\n"
    "                     negative: only when decided through POST /control/send-result)\n"
    "  --catalogue-size N pad the catalogue with made-up projects up to N projects (benchmarks)\n"
    "  --public-docking-size N  pad the public docking list with made-up offers up to N (benchmarks)\n"
    "  --segment-cert-dir DIR  also run the HTTPS phone-segment service with DIR/server.pem and\n"
    "                     DIR/server.key (make-test-ca.sh DIR makes them); its [segment] keys go to --ports-out\n"
    "  --lifeline PORT    once listening, connect to 127.0.0.1:PORT, write the ports fragment there, close\n"
    "                     the sending side, and stop when the other end closes (a test that started it)\n"
    "Without port options the platform's own ports are used (82, 83, ...).\n";

// Accepts -1 to 65535, because -1 means "none" for the control port; callers that need a real port
// check the sign themselves. The limit of six characters keeps value far from int overflow before
// the range is tested.
std::optional<int> parsePort(std::string_view text) {
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    return value >= -1 && value <= 65535 ? std::optional<int>(value) : std::nullopt;
}

// A whole number within [low, high], optionally negative.
std::optional<long> parseNumber(std::string_view text, long low, long high) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    // Nine digits at most, so the sum fits even a 32-bit long; the caller's bounds are applied
    // only after the sign is restored.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    return value >= low && value <= high ? std::optional<long>(value) : std::nullopt;
}

// Looks beside the running executable first, using argv[0] only when /proc/self/exe cannot be
// resolved. The compiled-in path is returned without a check, so a missing file there shows up
// only when the seed is loaded.
fs::path defaultSeed(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    const fs::path beside = (ec ? fs::path(argv0) : self).parent_path() / "seed.ini";
    if (fs::exists(beside, ec)) return beside;
    return VELQUIN_SIM_DEFAULT_SEED;
}

// Written beside the target and renamed into place, so a reader never sees half a file.
bool writeAtomically(const fs::path& file, const std::string& text) {
    // The temporary sits in the target's own folder because a rename replaces a file in one step
    // only within one filesystem.
    const fs::path temporary = file.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing here brings out a failed open or a full disk before the rename, so the old
        // target stays untouched. The enclosing block closes the stream before the file is moved.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temporary, file, ec);
    return !ec;
}

// A connection to 127.0.0.1:port that has carried text and is closed for sending; -1 when it fails.
int connectLifeline(int port, const std::string& text) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // send may take only part of the text, so the loop goes on from the count already sent.
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
    for (std::size_t sent = 0; ok && sent < text.size();) {
        const ssize_t n = ::send(s, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        ok = n > 0;
        if (ok) sent += static_cast<std::size_t>(n);
    }
    // Closing only the sending side gives the reader an end of file after the fragment, while the
    // receiving side stays open to notice when the peer closes.
    if (ok) ok = ::shutdown(s, SHUT_WR) == 0;
    if (!ok) {
        ::close(s);
        return -1;
    }
    return s;
}

// Returns the exit status, so callers write "return fail(...)". It stops nothing: once the
// simulator runs, main stops it before calling this.
int fail(const std::string& message) {
    std::cerr << "velquin-sim: " << message << "\n";
    return 2;
}

}  // namespace

// Options are only collected in the loop and combined afterwards, so their order on the command
// line does not matter between --port-base, --port and the other port options. Then the listeners
// start, the bound ports are reported, and main sleeps until a stop signal arrives.
int main(int argc, char** argv) {
    sim::SimOptions options;
    // SimOptions defaults to free ports; the program uses the configured ones unless --free-ports
    // is given.
    options.freePorts = false;
    std::optional<fs::path> seed;
    std::optional<fs::path> portsOut;
    // These stay optional so that "not given" differs from an explicit 0, which asks for a free
    // port; the defaults depend on other options and are settled after the loop.
    std::optional<int> controlPort;
    std::optional<int> portBase;
    std::optional<int> updatePort;
    std::optional<fs::path> segmentCertDir;
    int segmentPort = 0;
    std::optional<int> lifelinePort;
    std::vector<std::pair<sim::Service, int>> fixedPorts;

    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the next argument and moves i past it, so each option must call this exactly once.
        // An option at the end of the line gets nullopt.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--free-ports") {
            options.freePorts = true;
        } else if (arg == "--seed" || arg == "--ports-out") {
            const auto v = value();
            if (!v) return fail(std::string(arg) + " needs a file");
            (arg == "--seed" ? seed : portsOut) = fs::path(*v);
        } else if (arg == "--segment-cert-dir") {
            const auto v = value();
            if (!v) return fail("--segment-cert-dir needs a folder (made by make-test-ca.sh)");
            segmentCertDir = fs::path(*v);
        } else if (arg == "--segment-port") {
            const auto v = value();
            const auto port = v ? parsePort(*v) : std::nullopt;
            if (!port) return fail("--segment-port needs a port number");
            segmentPort = *port;
        } else if (arg == "--lifeline") {
            const auto v = value();
            const auto port = v ? parsePort(*v) : std::nullopt;
            // parsePort also lets 0 and -1 through, but a connection needs a real port.
            if (!port || *port <= 0) return fail("--lifeline needs a port number");
            lifelinePort = *port;
        } else if (arg == "--update-dir") {
            const auto v = value();
            if (!v) return fail("--update-dir needs a folder");
            options.updateDir = fs::path(*v);
        } else if (arg == "--port-base" || arg == "--control-port" || arg == "--update-port") {
            const auto v = value();
            const auto port = v ? parsePort(*v) : std::nullopt;
            // Only the syntax is checked here. -1 is valid for the control port, while the base
            // and the update port get their own range checks after the loop.
            if (!port) return fail(std::string(arg) + " needs a port number");
            (arg == "--port-base" ? portBase : arg == "--control-port" ? controlPort : updatePort) = *port;
        } else if (arg == "--sms-delay") {
            const auto v = value();
            const auto seconds = v ? parseNumber(*v, -1000000, 1000000) : std::nullopt;
            if (!seconds) return fail("--sms-delay needs a number of seconds");
            options.smsDelaySeconds = static_cast<int>(*seconds);
        } else if (arg == "--send-delay") {
            const auto v = value();
            const auto seconds = v ? parseNumber(*v, -1000000, 1000000) : std::nullopt;
            if (!seconds) return fail("--send-delay needs a number of seconds");
            options.sendResultDelaySeconds = static_cast<int>(*seconds);
        } else if (arg == "--catalogue-size") {
            const auto v = value();
            const auto count = v ? parseNumber(*v, 0, 10000000) : std::nullopt;
            if (!count) return fail("--catalogue-size needs a count of projects up to 10000000");
            options.catalogueSize = static_cast<std::size_t>(*count);
        } else if (arg == "--public-docking-size") {
            const auto v = value();
            const auto count = v ? parseNumber(*v, 0, 10000000) : std::nullopt;
            if (!count) return fail("--public-docking-size needs a count of offers up to 10000000");
            options.publicDockingSize = static_cast<std::size_t>(*count);
        } else if (arg == "--port") {
            const auto v = value();
            // Each step runs only if the one before succeeded: "account=8082" is cut at 7 into the
            // service key and the port text. A port therefore implies a service, and the single
            // check on port covers both.
            const auto eq = v ? v->find('=') : std::string_view::npos;
            const auto service = eq == std::string_view::npos ? std::nullopt : sim::serviceFromKey(v->substr(0, eq));
            const auto port = service ? parsePort(v->substr(eq + 1)) : std::nullopt;
            if (!port || *port <= 0) return fail("--port needs SERVICE=N, for example --port account=8082");
            fixedPorts.emplace_back(*service, *port);
        } else {
            std::cerr << kUsage;
            return fail("unknown option " + std::string(arg));
        }
    }

    if (portBase) {
        // The highest port handed out is base + 10, for the update host, so 65525 is the largest
        // base that fits.
        if (*portBase <= 0 || *portBase > 65535 - 10) return fail("--port-base out of range");
        int next = *portBase;
        // Nine services take consecutive ports and next ends on the one after them. With base 9000
        // the services use 9000 to 9008, the control port is 9009 and the update host 9010, unless
        // the last two were given explicitly.
        for (const sim::Service service : sim::kAllServices) {
            if (service == sim::Service::withdraw) continue;  // shares the poll port, as on the platform
            sim::setPort(options.ports, service, next++);
        }
        options.ports.withdraw = options.ports.poll;
        if (!controlPort) controlPort = next;
        if (!updatePort) updatePort = next + 1;
    }
    // Applied after the base so that a single --port overrides it. If a service is named twice,
    // the later one wins.
    for (const auto& [service, port] : fixedPorts) sim::setPort(options.ports, service, port);
    options.controlPort = controlPort.value_or(0);
    // Unlike the control port, the update host has no "none" value; it is left out by giving no
    // --update-dir.
    if (updatePort && *updatePort < 0) return fail("--update-port needs a port number");
    options.updatePort = updatePort.value_or(options.freePorts ? 0 : 80);
    if (!options.updateDir.empty() && !fs::is_directory(options.updateDir)) {
        return fail("no update folder " + options.updateDir.string());
    }
    // The argument of value_or is evaluated even when --seed was given; its result is then
    // dropped.
    options.seedFile = seed.value_or(defaultSeed(argv[0]));

    // Blocked before any listener thread exists, so only the sigwait below sees these signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up during a reply must cause a write error, not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Declared before segment, so on return the segment service is destroyed first, while the
    // simulator it may be attached to still exists.
    sim::Simulator simulator(options);
    std::string error;
    if (!simulator.start(&error)) return fail(error);

    // The phone-segment service speaks HTTPS with a certificate of a throwaway CA.
    std::unique_ptr<sim::SegmentService> segment;
    std::string portsText = simulator.portsIni();
    if (segmentCertDir) {
        // The seed is read a second time for the segment records; if that fails, the service runs
        // with an empty list.
        const auto seedData = sim::SeedFile::load(options.seedFile);
        segment = std::make_unique<sim::SegmentService>(
            sim::SegmentOptions{*segmentCertDir / "server.pem", *segmentCertDir / "server.key", segmentPort,
                                seedData ? sim::segmentRecordsFromSeed(*seedData) : std::vector<sim::SegmentRecord>{}});
        if (!segment->start(&error)) {
            simulator.stop();
            return fail("segment service: " + error);
        }
        // Added before the text is used, so the ports file and the lifeline both carry the segment
        // keys. The service is attached only once it has started.
        portsText += segment->iniFragment(*segmentCertDir / "ca.pem");
        simulator.attachSegmentService(segment.get());
    }

    // Written after all listeners are up, so whoever waits for this file can connect as soon as it
    // appears.
    if (portsOut && !writeAtomically(*portsOut, portsText)) {
        simulator.stop();
        return fail("cannot write " + portsOut->string());
    }
    const velquin::ServicePorts ports = simulator.ports();
    std::cout << "velquin-sim ready";
    for (const sim::Service service : sim::kAllServices) {
        std::cout << ' ' << sim::serviceKey(service) << '=' << sim::portOf(ports, service);
    }
    std::cout << " control=" << simulator.controlPort();
    if (simulator.updatePort() > 0) std::cout << " update=" << simulator.updatePort();
    // std::endl flushes, so a parent process reading through a pipe gets the ready line at once.
    std::cout << " seed=" << options.seedFile.string() << std::endl;

    // The lifeline outlives a test that cannot wait for its child (one run under Wine): its end is
    // the simulator's.
    std::thread lifeline;
    if (lifelinePort) {
        const int socket = connectLifeline(*lifelinePort, portsText);
        if (socket < 0) {
            // Same order as the normal shutdown: the control port must let go of the segment
            // service before that service stops.
            simulator.attachSegmentService(nullptr);
            if (segment) segment->stop();
            simulator.stop();
            return fail("cannot report on the lifeline port " + std::to_string(*lifelinePort));
        }
        // Received bytes are ignored; recv returns 0 when the peer closes and -1 on an error, and
        // both end the loop. SIGTERM then goes to the whole process, where it is blocked and stays
        // pending until sigwait takes it, even if main has not got there yet.
        lifeline = std::thread([socket] {
            char byte = 0;
            while (::recv(socket, &byte, 1, 0) > 0) {
            }
            ::close(socket);
            ::kill(::getpid(), SIGTERM);
        });
        // Detached because after a Ctrl+C the thread may still be waiting in recv, and joining it
        // would hang the exit. It captures only the socket number, so it uses none of main's
        // variables.
        lifeline.detach();
    }

    int signal = 0;
    // Either signal ends the wait, and which one came makes no difference. From here the shutdown
    // runs as ordinary code on the main thread, not inside a signal handler.
    sigwait(&stopSignals, &signal);
    simulator.attachSegmentService(nullptr);
    if (segment) segment->stop();
    simulator.stop();
    std::cout << "velquin-sim stopped" << std::endl;
    return 0;
}
