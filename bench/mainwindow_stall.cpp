// The main window after sign-in with its workers polling a simulator: how late the window thread's
// heartbeat timer fires at worst (a stall the user would feel), and the memory the process holds.
//
//   mainwindow_stall [--seconds N] [--workers N] [--interval-ms N]
//   mainwindow_stall --floor        (an empty Qt window: the memory floor to compare against)
//
// The simulator runs as its own process, so its threads and memory do not count. Stand-in workers
// poll at a pace far above the product's (every interval-ms instead of every few seconds) and write
// a control on the window thread after every reply, which is the load the real workers put on it.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "app/ProductPages.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "gui/Page.h"
#include "gui/Worker.h"
#include "mainwindow/MainWindow.h"
#include "support/BenchStart.h"

using namespace velquin;
using namespace velquin::mainwindow;
using namespace std::chrono_literals;

namespace {

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    }
    return -1;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Options {
    int seconds = 60;
    int workers = 5;  // besides the balance worker: six in all, as the product runs
    int intervalMs = 50;
    bool floor = false;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto next = [&] { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
        if (a == "--seconds")
            o.seconds = next();
        else if (a == "--workers")
            o.workers = next();
        else if (a == "--interval-ms")
            o.intervalMs = next();
        else if (a == "--floor")
            o.floor = true;
    }
    return o;
}

int runFloor(QApplication& app) {
    QWidget window;
    window.resize(931, 616);
    window.show();
    QTimer::singleShot(1000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("floor (empty window): rss %ld kB, peak rss %ld kB\n", statusKb("VmRSS:"), statusKb("VmHWM:"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    bench::preferOffscreen(true);
    QApplication app(argc, argv);
    if (options.floor) return runFloor(app);

    bench::SimulatorProcess simulator;
    if (!simulator.start()) return 1;

    QElapsedTimer sinceStart;
    sinceStart.start();
    const auto signedIn = simulator.demoAccount();
    if (!bench::signIn(*signedIn)) return 1;

    auto window = std::make_unique<MainWindow>(signedIn->platform, *signedIn->clock,
                                               velquin::app::productPages({signedIn->platform, *signedIn->clock}));
    window->show();
    while (!window->firstActivationDone()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 shellMs = sinceStart.elapsed();

    // Stand-ins for the five other workers: request, then one control write on the window thread.
    auto* sink = new QLabel(window->page(PageSlot::unused));
    std::atomic<long> requests{0};
    std::vector<std::unique_ptr<gui::Worker>> workers;
    for (int i = 0; i < options.workers; ++i) {
        workers.push_back(
            std::make_unique<gui::Worker>(signedIn->platform, *signedIn->clock, [&, sink](gui::WorkerContext& w) {
                const PlatformClient& s = w.platform();
                while (!w.stopRequested()) {
                    const ApiReply reply = api::send(w.api(), api::balanceRequest(s));
                    ++requests;
                    w.runOnUi([&] { sink->setText(QString::fromStdString(reply.text)); });
                    w.pause(std::chrono::milliseconds(options.intervalMs));
                }
            }));
        workers.back()->start();
    }

    constexpr int kBeatMs = 5;
    std::vector<qint64> lateness;
    // Beats 20 ms or more late: when, how late, and how much CPU the window thread used meanwhile
    // (little CPU in a long stall means the thread was waiting for a core, not working).
    struct Stall {
        qint64 at;
        qint64 late;
        double cpuMs;
    };
    std::vector<Stall> stalls;
    double lastCpuMs = threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    qint64 expected = kBeatMs;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(kBeatMs);
    QObject::connect(&beat, &QTimer::timeout, &beat, [&] {
        const qint64 now = clock.elapsed();
        const double cpuMs = threadCpuMs();
        lateness.push_back(std::max<qint64>(0, now - expected));
        if (lateness.back() >= 20) stalls.push_back({now, lateness.back(), cpuMs - lastCpuMs});
        lastCpuMs = cpuMs;
        expected = now + kBeatMs;
    });
    beat.start();
    long peakRss = 0;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, &sample, [&] { peakRss = std::max(peakRss, statusKb("VmRSS:")); });
    sample.start(500);
    // exit(), not quit(): quit() closes the windows first, and closing the main window asks the user.
    QTimer::singleShot(options.seconds * 1000, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    beat.stop();

    const long rss = statusKb("VmRSS:");
    const long hwm = statusKb("VmHWM:");
    workers.clear();
    window.reset();

    std::sort(lateness.begin(), lateness.end());
    const auto at = [&](double q) {
        return lateness.empty() ? 0 : lateness[static_cast<std::size_t>(q * static_cast<double>(lateness.size() - 1))];
    };
    std::printf("platform %s, %d s, %d stand-in workers + balance worker, one request every %d ms each\n",
                qPrintable(QGuiApplication::platformName()), options.seconds, options.workers, options.intervalMs);
    std::printf("sign-in to main window's first activation: %lld ms\n", static_cast<long long>(shellMs));
    std::printf("requests answered: %ld (%.0f per second)\n", requests.load(),
                static_cast<double>(requests.load()) / options.seconds);
    std::printf("heartbeat every %d ms, %zu beats: lateness median %lld ms, p99 %lld ms, worst %lld ms\n", kBeatMs,
                lateness.size(), static_cast<long long>(at(0.5)), static_cast<long long>(at(0.99)),
                static_cast<long long>(lateness.empty() ? 0 : lateness.back()));
    std::printf("beats 20 ms or more late: %zu", stalls.size());
    for (std::size_t i = 0; i < stalls.size() && i < 8; ++i) {
        std::printf("%s%lld ms at %.1f s using %.1f ms CPU", i ? ", " : " (", static_cast<long long>(stalls[i].late),
                    static_cast<double>(stalls[i].at) / 1000.0, stalls[i].cpuMs);
    }
    std::printf("%s\n", stalls.empty() ? "" : ")");
    std::printf("rss with workers running: %ld kB (sampled peak %ld kB), peak rss %ld kB\n", rss, peakRss, hwm);
    return 0;
}
