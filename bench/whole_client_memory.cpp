// The whole client against hostile servers: signed in, the main window with both number tabs and every
// worker running, while the simulator (its own process) answers with a fault or a hostile body. Reports
// the peak RSS (getrusage) of each case beside the idle run; every case runs in a fresh process.
//
//   whole_client_memory [--seconds N]          every case, one child process each, and the table
//   whole_client_memory --case NAME [--seconds N]   one case: "peak_kb <kB> largest <bytes> rows <n>
//                                              met <method>=<requests after its injection>,..."
//   whole_client_memory --inject NAME --when before|after --control-port P
//                                              posts a case's faults and bodies to the simulator
//
// The bodies are built and posted by a process of their own: posting a body holds it two or three
// times over (the body, the client library's copy, its request buffer), which would otherwise count
// in the measured client's peak.
// The goal: peak at most idle + 2 x the largest reply the case sends.
#include <httplib.h>
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProductPages.h"
#include "core/PlatformApi.h"
#include "core/ReceiveRules.h"
#include "gui/Gbk.h"
#include "gui/Page.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PageSlots.h"
#include "support/BenchStart.h"

using namespace velquin;
using namespace velquin::mainwindow;

namespace {

// ---- hostile bodies ------------------------------------------------------------------------------

std::string takeReplyWithHugeNumber() {
    return "1|" + std::string(5'000'000, '7');
}
std::string separators() {
    return std::string(2'000'000, '|');
}
// Lead bytes followed by bytes no GBK trail may be, NUL and "|" among them.
std::string invalidGbk(std::size_t bytes) {
    static constexpr char pattern[] = {'\xFF', '\x00', '\x81', '\x7F', '\xA1', '|', '\x80', '\xFE', '\x20', '\x00'};
    std::string body(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) body[i] = pattern[i % sizeof pattern];
    return body;
}
std::string everyByteValue(std::size_t bytes) {
    std::string body(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) body[i] = static_cast<char>(i % 256);
    return body;
}

// What the simulator does to the client in one case, and when: before the main window opens (its
// loaders run at the first activation) or after the first take (so that rows are there to poll and
// release).
struct Injection {
    enum class When { beforeWindow, afterFirstTake };
    When when;
    std::string method;
    std::string fault;  // a fault mode, or empty for body
    std::function<std::string()> body;
    int count;
};

struct Case {
    std::string name;
    std::string title;
    std::vector<Injection> injections;
};

using When = Injection::When;

const std::vector<Case>& cases() {
    static const std::vector<Case> all = [] {
        const Injection take{When::beforeWindow, "yh_qh", {}, takeReplyWithHugeNumber, 40};
        Injection lateTake = take;
        lateTake.when = When::afterFirstTake;
        const Injection balance{When::beforeWindow, "yh_gx", {}, separators, 20};
        const Injection favourites{When::beforeWindow, "xiangmu_ysc", {}, [] { return invalidGbk(6'000'000); }, 4};
        const Injection release{When::afterFirstTake, "yh_sf", {}, [] { return invalidGbk(3'000'000); }, 40};
        const Injection poll{When::afterFirstTake, "yh_qm", {}, [] { return everyByteValue(2'000'000); }, 200};
        std::vector<Case> list{
            {"idle", "no fault (idle)", {}},
            {"take", "take reply with a 5 MB \"number\" (yh_qh)", {take}},
            {"balance", "two million \"|\" as the balance (yh_gx)", {balance}},
            {"favourites", "6 MB of invalid GBK as favourites, both tabs (xiangmu_ysc)", {favourites}},
            {"release", "3 MB release reply (yh_sf)", {release}},
            {"poll", "2 MB poll reply of every byte value (yh_qm)", {poll}},
            // The take's reply turns hostile after the first take here, so that rows are there to poll
            // and release.
            {"all", "all five at once", {lateTake, balance, favourites, release, poll}},
        };
        for (const char* mode : {"huge-body", "bad-gbk", "separators-only", "html-page", "stall"}) {
            Case c{std::string("fault-") + mode, std::string("fault ") + mode + " on every method the window uses", {}};
            for (const char* method : {"yh_gx", "yh_qh", "yh_qm", "yh_sf", "xiangmu_ysc"})
                c.injections.push_back({When::beforeWindow, method, mode, {}, 0});
            list.push_back(c);
        }
        return list;
    }();
    return all;
}

// The transport refuses a reply past this many bytes, so a 50 MB body is never held whole.
constexpr std::size_t kTransportCap = HttpTransport::kMaxReplyBytes;

std::size_t largestReply(const Case& c) {
    std::size_t largest = 0;
    for (const Injection& i : c.injections) {
        if (i.fault == "huge-body") largest = std::max(largest, kTransportCap);
        if (i.body) largest = std::max(largest, i.body().size());
    }
    return largest;
}

// Two runs of the same case differ by up to about a megabyte (allocator arenas of the worker threads,
// font caches): a case holds when it stays within the bound plus this.
constexpr long kNoiseKb = 1024;

// ---- one case in this process ----------------------------------------------------------------------

bool inject(httplib::Client& control, const Injection& i) {
    if (!i.fault.empty()) {
        const auto r =
            control.Post(("/control/fault?method=" + i.method + "&mode=" + i.fault).c_str(), "", "text/plain");
        return r && r->status == 200;
    }
    const auto r =
        control.Post(("/control/next-reply?method=" + i.method + "&count=" + std::to_string(i.count)).c_str(), i.body(),
                     "application/octet-stream");
    return r && r->status == 200;
}

const char* whenName(When when) {
    return when == When::beforeWindow ? "before" : "after";
}

// The --inject mode, without Qt: prints how many requests the simulator had logged before the
// injection, so that the later ones count as met by it.
int injectCase(const Case& c, const std::string& when, int controlPort) {
    httplib::Client sim("127.0.0.1", controlPort);
    // The simulator queues a body as many times as the case asks: tens of megabytes on a busy machine.
    sim.set_read_timeout(120, 0);
    sim.set_write_timeout(120, 0);
    const auto log = sim.Get("/control/requests");
    if (!log) return 1;
    std::printf("%zu\n", static_cast<std::size_t>(std::count(log->body.begin(), log->body.end(), '\n')));
    int failures = 0;
    for (const Injection& i : c.injections) {
        if (when != whenName(i.when) || inject(sim, i)) continue;
        std::fprintf(stderr, "injection into %s failed\n", i.method.c_str());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

template <class W>
W* control(QWidget* root, const char* utf8Name) {
    return root->findChild<W*>(QString::fromUtf8(utf8Name));
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

int runCase(QApplication& app, const Case& c, int seconds) {
    bench::SimulatorProcess simulator;
    if (!simulator.start({QStringLiteral("--sms-delay"), QStringLiteral("4")})) return 1;
    // The workers may hold stalled requests: a case ends without tearing the window down.
    const auto end = [&simulator](int code) {
        std::fflush(stdout);
        simulator.stop();
        std::_Exit(code);
    };
    const auto fail = [&end](const char* why) {
        std::fprintf(stderr, "%s\n", why);
        end(1);
    };

    const auto signedIn = simulator.demoAccount();
    if (!bench::signIn(*signedIn)) end(1);
    const int controlPort = simulator.controlPort();
    // Per moment of injection, the number of requests logged before it.
    std::map<When, std::size_t> loggedBefore;
    const auto injectAll = [&](When when) {
        QProcess injector;
        injector.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        injector.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--inject"), QString::fromStdString(c.name), QStringLiteral("--when"),
             QString::fromLatin1(whenName(when)), QStringLiteral("--control-port"), QString::number(controlPort)});
        if (!injector.waitForFinished(300'000) || injector.exitCode() != 0)
            fail("the simulator did not take the case's faults and bodies");
        loggedBefore[when] = injector.readAllStandardOutput().trimmed().toULongLong();
    };
    injectAll(When::beforeWindow);

    // A refused take or a failed load shows a modal message; the user dismisses it.
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    dismiss.start(200);

    auto window = std::make_unique<MainWindow>(signedIn->platform, *signedIn->clock,
                                               velquin::app::productPages({signedIn->platform, *signedIn->clock}));
    window->show();
    waitFor([&] { return window->firstActivationDone(); }, 30000);

    QWidget* receive = window->page(PageSlot::receive);
    auto* projects = control<QComboBox>(receive, "组合框_取号_项目列表");
    auto* count = control<QLineEdit>(receive, "编辑框_取号_获取数量");
    auto* take = control<QAbstractButton>(receive, "按钮_取号_获取号码");
    auto* list = control<QTreeView>(receive, "超级列表框_取码_列表框");
    auto* keyword = control<QLineEdit>(receive, "编辑框1");
    auto* search = control<QAbstractButton>(receive, "按钮");
    if (!projects || !count || !take || !list || !keyword || !search) {
        fail("the receive tab's controls were not found");
    }
    // Hostile favourites list nothing to take from: then the project is searched for by its ID, as a
    // user would.
    // Each tab's favourites load holds the window until it has listed its projects.
    waitFor([&] { return projects->count() > 0 && window->isEnabled(); }, 30000);
    if (!isWorkableProjectItem(gui::toGbk(projects->itemText(0)))) {
        keyword->setText(QStringLiteral("1011"));
        search->click();
    }
    if (!isWorkableProjectItem(gui::toGbk(projects->itemText(0)))) {
        fail("no project to take numbers from");
    }
    const auto takeOnce = [&] {
        projects->setCurrentIndex(0);
        count->setText(QStringLiteral("3"));
        take->click();
        // The batch runs on its worker; the button comes back when it has ended.
        waitFor([&] { return take->isEnabled(); }, 30000);
    };
    takeOnce();
    // Unless the take itself is hostile from the start, the first take lists rows to poll and release.
    const bool hostileFirstTake = std::any_of(c.injections.begin(), c.injections.end(), [](const Injection& i) {
        return i.when == When::beforeWindow && i.method == "yh_qh";
    });
    if (!hostileFirstTake && list->model()->rowCount() == 0) {
        fail("the first take listed no number");
    }
    injectAll(When::afterFirstTake);
    takeOnce();  // releases the numbers still listed, then takes again

    // exit(), not quit(): quit() closes the windows first, and closing the main window asks the user.
    QTimer::singleShot(seconds * 1000, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    const long peak = bench::peakRssKb();
    // How often each hostile method was asked since its injection: a case that never met its reply
    // measured nothing.
    std::string met;
    httplib::Client sim("127.0.0.1", controlPort);
    const auto log = sim.Get("/control/requests");
    std::vector<std::string> lines;
    for (std::istringstream in(log ? log->body : std::string()); std::getline(in, lines.emplace_back());) {
    }
    for (const Injection& i : c.injections) {
        if (met.find(i.method + "=") != std::string::npos) continue;
        const std::string field = "\t" + i.method + "\t";
        const auto since = lines.begin() + static_cast<std::ptrdiff_t>(std::min(loggedBefore[i.when], lines.size()));
        const auto n = std::count_if(since, lines.end(), [&](const std::string& l) { return l.find(field) != l.npos; });
        met += (met.empty() ? "" : ",") + i.method + "=" + std::to_string(n);
    }
    std::printf("peak_kb %ld largest %zu rows %d met %s\n", peak, largestReply(c), list->model()->rowCount(),
                met.empty() ? "-" : met.c_str());
    end(0);
    return 0;
}

// ---- every case, one child each -----------------------------------------------------------------

struct Measured {
    long peakKb = -1;
    std::size_t largest = 0;
    std::string met;
};

Measured runChild(const char* self, const Case& c, int seconds) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--case"), QString::fromStdString(c.name),
                                               QStringLiteral("--seconds"), QString::number(seconds)});
    child.waitForFinished(seconds * 1000 + 600'000);
    Measured m;
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    for (const QString& line : out.split(u'\n')) {
        const QStringList parts = line.split(u' ');
        if (parts.size() >= 4 && parts[0] == QStringLiteral("peak_kb")) {
            m.peakKb = parts[1].toLong();
            m.largest = parts[3].toULongLong();
            if (parts.size() >= 8) m.met = parts[7].toStdString();
        }
    }
    return m;
}

double mb(double kb) {
    return kb / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 20;
    const char* caseName = nullptr;
    const char* injectName = nullptr;
    const char* when = "";
    int controlPort = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) caseName = argv[++i];
        if (std::strcmp(argv[i], "--inject") == 0 && i + 1 < argc) injectName = argv[++i];
        if (std::strcmp(argv[i], "--when") == 0 && i + 1 < argc) when = argv[++i];
        if (std::strcmp(argv[i], "--control-port") == 0 && i + 1 < argc) controlPort = std::atoi(argv[++i]);
    }
    if (injectName) {
        for (const Case& c : cases())
            if (c.name == injectName) return injectCase(c, when, controlPort);
        return 2;
    }
    bench::preferOffscreen(true);
    QApplication app(argc, argv);
    if (caseName) {
        for (const Case& c : cases())
            if (c.name == caseName) return runCase(app, c, seconds);
        std::fprintf(stderr, "no case %s\n", caseName);
        return 2;
    }

    std::printf("platform %s, %d s a case after the second take; held: within the bound + %.0f MB of noise\n",
                qPrintable(QGuiApplication::platformName()), seconds, mb(static_cast<double>(kNoiseKb)));
    std::printf("| case | largest reply | peak RSS | above idle | bound (2 x largest) | held | hostile requests |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    long idle = -1;
    int failures = 0;
    for (const Case& c : cases()) {
        const Measured m = runChild(argv[0], c, seconds);
        if (m.peakKb < 0) {
            std::printf("| %s | | failed | | | | |\n", c.title.c_str());
            ++failures;
            continue;
        }
        if (idle < 0) idle = m.peakKb;
        const double above = mb(static_cast<double>(m.peakKb - idle));
        const double bound = 2.0 * static_cast<double>(m.largest) / (1024.0 * 1024.0);
        const bool held = c.name == "idle" || above <= bound + mb(static_cast<double>(kNoiseKb));
        if (!held) ++failures;
        std::printf("| %s | %.1f MB | %.1f MB | %+.1f MB | %.1f MB | %s | %s |\n", c.title.c_str(),
                    static_cast<double>(m.largest) / (1024.0 * 1024.0), mb(static_cast<double>(m.peakKb)), above, bound,
                    held ? "yes" : "NO", m.met.c_str());
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
