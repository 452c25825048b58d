// The client's memory on replies a hostile or broken server could send: each reply goes into one of
// the paths that fill a list from a reply (receive-tab favourites, receive-tab search, project list)
// or that read a field reply (the balance, as the main window's worker reads it), and the process's
// peak RSS during that load is set against its RSS just before (idle) and against idle plus twice the
// reply size. Figures, not pass/fail.
//
//   hostile_replies            every case, each in a fresh child process
//   hostile_replies TARGET PAYLOAD
//
// The simulator is started by the program, in a process of its own, and queues the reply before idle is
// read.
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Simulator.h"
#include "catalogue/CataloguePage.h"
#include "catalogue/ProjectTableModel.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "desks/ProjectChooser.h"
#include "reception/ReceivePage.h"
#include "support/BenchStart.h"

extern char** environ;

using namespace velquin;
using namespace velquin::catalogue;

namespace {

constexpr std::size_t kReplyBytes = 2'000'000;

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    }
    return -1;
}

// Lets VmHWM start again from the current RSS.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string repeatTo(const std::string& unit, std::size_t size) {
    std::string out;
    out.reserve(size + unit.size());
    while (out.size() < size) out += unit;
    return out;
}

struct Payload {
    const char* name;
    const char* description;
    std::string (*make)();
};

const std::vector<Payload>& payloads() {
    static const std::vector<Payload> all{
        {"invalid-gbk", "20,000 five-field records, names of invalid GBK, 2 MB",
         [] {
             std::string reply;
             for (int i = 0; i < 20000; ++i) {
                 reply += std::to_string(10000 + i) + "#c-" + repeatTo("\xFF\xFF", 74) + "#c-0.50#c-x#c-1#c+";
             }
             return reply;
         }},
        {"random-gbk", "20,000 five-field records, names of random double bytes (some invalid), 2 MB",
         [] {
             std::string reply;
             unsigned state = 20260314;
             const auto next = [&state] { return state = state * 1103515245u + 12345u, (state >> 16) & 0xFF; };
             for (int i = 0; i < 20000; ++i) {
                 reply += std::to_string(10000 + i) + "#c-";
                 for (int k = 0; k < 37; ++k) {
                     reply += static_cast<char>(0x81 + next() % 0x7E);
                     reply += static_cast<char>(0x40 + next() % 0xC0);
                 }
                 reply += "#c-0.50#c-x#c-1#c+";
             }
             return reply;
         }},
        {"pipes", "two million \"|\"", [] { return std::string(kReplyBytes, '|'); }},
        {"tiny-records", "100,000 records of five one-byte fields, 2 MB",
         [] { return repeatTo("1#c-2#c-3#c-4#c-5#c+", kReplyBytes); }},
        {"field-run", "one record of 670,000 empty fields, 2 MB", [] { return repeatTo("#c-", kReplyBytes); }},
        {"catalogue", "for comparison, a legitimate reply: the simulator's 100,000-project list, 4 MB",
         [] {
             sim::SimOptions options = bench::simulatorOptions();
             options.catalogueSize = 100000;
             const auto large = bench::startSimulator(options);
             if (!large) return std::string();
             const auto signedIn = bench::demoAccount(large->ports());
             ApiClient client;
             return api::send(client, api::listProjectsRequest(signedIn->platform, "")).text;
         }},
    };
    return all;
}

struct Target {
    const char* name;
    const char* method;  // the method whose reply is replaced
};

const std::vector<Target>& targets() {
    static const std::vector<Target> all{
        {"receive-favourites", "xiangmu_ysc"},
        {"receive-search", "liebiao_xm"},
        {"project-list", "liebiao_xm"},
        {"balance", "yh_gx"},
    };
    return all;
}

struct Client {
    std::unique_ptr<bench::SignedInAccount> signedIn;
    QWidget window;
    reception::ReceivePage* receive = nullptr;
    CataloguePage* catalogue = nullptr;

    explicit Client(const ServicePorts& ports) : signedIn(bench::demoAccount(ports)) {
        window.resize(931, 616);
        receive = new reception::ReceivePage(signedIn->platform, *signedIn->clock, false, nullptr, &window);
        receive->setGeometry(0, 80, 920, 512);
        receive->setStartValues();
        catalogue = new CataloguePage(signedIn->platform, &window);
        catalogue->setGeometry(0, 80, 920, 512);
        catalogue->hide();
        window.show();
        QApplication::processEvents();
    }

    QComboBox* receiveProjects() const {
        return receive->findChild<QComboBox*>(QStringLiteral("组合框_取号_项目列表"));
    }

    bool load(const std::string& target) {
        QComboBox* projects = receiveProjects();
        if (target == "receive-favourites") {
            projects->clear();
            receive->projectChooser().loadFavourites();
            return QTest::qWaitFor([&] { return projects->count() > 0 && window.isEnabled(); }, 60000);
        }
        if (target == "receive-search") {
            receive->findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QStringLiteral("1"));
            receive->findChild<QPushButton*>(QStringLiteral("按钮"))->click();
            return projects->count() > 0;
        }
        if (target == "balance") {
            ApiClient api;
            (void)signedIn->platform.balance(api);
            return true;
        }
        catalogue->refresh();
        return true;
    }
};

// The simulator in a process of its own, forked before any thread exists: its copy of the reply, and
// its freeing that copy while the client reads it, stay out of the client's figures.
class SimulatorProcess {
public:
    SimulatorProcess(const Target& target, const Payload& payload) {
        int toSim[2];
        int fromSim[2];
        if (::pipe(toSim) != 0 || ::pipe(fromSim) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toSim[1]);
            ::close(fromSim[0]);
            serve(toSim[0], fromSim[1], target, payload);
            ::_exit(0);
        }
        ::close(toSim[0]);
        ::close(fromSim[1]);
        m_to = toSim[1];
        m_from = fromSim[0];
        m_ok = ::read(m_from, &m_ports, sizeof m_ports) == sizeof m_ports;
    }
    ~SimulatorProcess() {
        if (m_to >= 0) ::close(m_to);  // the simulator ends when it reads the end of the pipe
        if (m_from >= 0) ::close(m_from);
        if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
    }
    bool ok() const { return m_ok; }
    const ServicePorts& ports() const { return m_ports; }
    // Queues the hostile reply; returns its size once it is queued.
    std::size_t queueReply() {
        char go = 1;
        std::size_t size = 0;
        if (::write(m_to, &go, 1) != 1 || ::read(m_from, &size, sizeof size) != sizeof size) return 0;
        return size;
    }

private:
    static void serve(int in, int out, const Target& target, const Payload& payload) {
        sim::Simulator simulator(bench::simulatorOptions());
        ServicePorts ports{};
        if (simulator.start()) ports = simulator.ports();
        if (::write(out, &ports, sizeof ports) != sizeof ports) return;
        char go = 0;
        if (::read(in, &go, 1) != 1) return;
        std::string reply = payload.make();
        const std::size_t size = reply.size();
        simulator.setNextReply(target.method, std::move(reply));
        if (::write(out, &size, sizeof size) != sizeof size) return;
        while (::read(in, &go, 1) > 0) {
        }
    }

    pid_t m_pid = -1;
    int m_to = -1;
    int m_from = -1;
    bool m_ok = false;
    ServicePorts m_ports{};
};

int runCase(int argc, char** argv, const Target& target, const Payload& payload) {
    SimulatorProcess simulator(target, payload);
    if (!simulator.ok()) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Client client(simulator.ports());
    // Warm up every path with the seeded replies, so that idle already holds fonts, libraries and caches.
    for (const Target& t : targets()) client.load(t.name);

    const std::size_t size = simulator.queueReply();
    QApplication::processEvents();
    // Idle holds no freed memory that the load could reuse unseen.
    ::malloc_trim(0);
    const long idle = statusKb("VmRSS:");
    resetPeak();
    const bool done = client.load(target.name);
    const long peak = statusKb("VmHWM:");
    const std::string name = target.name;
    const long items = name == "project-list" ? client.catalogue->model()->rowCount()
                       : name == "balance"    ? 0
                                              : client.receiveProjects()->count();
    const long budget = idle + static_cast<long>(2 * size / 1024);
    std::printf("%-18s %-13s %8zu B %8ld rows %8ld kB %8ld kB %+8ld kB %8ld kB  %s%s\n", target.name, payload.name,
                size, items, idle, peak, peak - idle, budget, peak <= budget ? "within" : "OVER",
                done ? "" : " (load did not finish)");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3) {
        for (const Target& t : targets())
            for (const Payload& p : payloads())
                if (t.name == std::string(argv[1]) && p.name == std::string(argv[2])) return runCase(argc, argv, t, p);
        std::fprintf(stderr, "unknown case %s %s\n", argv[1], argv[2]);
        return 2;
    }
    std::printf("payloads:\n");
    for (const Payload& p : payloads()) std::printf("  %-13s %s\n", p.name, p.description);
    std::printf("%-18s %-13s %10s %13s %11s %11s %11s %11s\n", "target", "payload", "reply", "rows", "idle RSS",
                "peak RSS", "peak-idle", "idle+2x");
    std::fflush(stdout);
    int failed = 0;
    for (const Target& t : targets()) {
        for (const Payload& p : payloads()) {
            // A fresh process per case: what one case leaves in the allocator cannot favour the next.
            std::vector<char*> args{argv[0], const_cast<char*>(t.name), const_cast<char*>(p.name), nullptr};
            pid_t child = 0;
            int status = 0;
            if (::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, args.data(), environ) != 0 ||
                ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "case %s %s failed\n", t.name, p.name);
                ++failed;
            }
        }
    }
    return failed == 0 ? 0 : 1;
}
