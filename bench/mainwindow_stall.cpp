// The main window after sign-in with its workers polling a simulator: how late the window thread's
// heartbeat timer fires at worst (a stall the user would feel), and the memory the process holds.
//
//   mainwindow_stall [--seconds N] [--workers N] [--interval-ms N] [--report-ms N]
//   mainwindow_stall --floor        (an empty Qt window: the memory floor to compare against)
//
// The simulator runs as its own process, so its threads and memory do not count. Stand-in workers
// poll at a pace far above the product's (every interval-ms instead of every few seconds) and write
// a control on the window thread after every reply, which is the load the real workers put on it.
//
// Memory of its own stays flat however long it runs: lateness goes into a fixed histogram, and beats
// 20 ms or more late are printed as they happen, with the longest event the window thread handled
// meanwhile (at each nesting depth), so that a stall names its cause. RSS is printed at a few moments.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMetaEnum>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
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
    int reportMs = 20;  // beats this late or later are printed as they happen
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
        else if (a == "--report-ms")
            o.reportMs = next();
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

// Lateness in whole milliseconds, one bin each up to the last, which takes everything beyond.
class LatenessHistogram {
public:
    void add(qint64 lateMs) {
        ++m_bins[static_cast<std::size_t>(std::clamp<qint64>(lateMs, 0, kBins - 1))];
        ++m_count;
        m_worst = std::max(m_worst, lateMs);
    }
    std::uint64_t count() const { return m_count; }
    qint64 worst() const { return m_worst; }
    // The lateness below which the fraction q of the beats lie (the last bin reads as its lower edge).
    qint64 quantile(double q) const {
        if (m_count == 0) return 0;
        const auto rank = static_cast<std::uint64_t>(q * static_cast<double>(m_count - 1));
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < m_bins.size(); ++i) {
            seen += m_bins[i];
            if (seen > rank) return static_cast<qint64>(i);
        }
        return kBins - 1;
    }
    std::uint64_t atLeast(qint64 lateMs) const {
        std::uint64_t n = 0;
        for (auto i = static_cast<std::size_t>(std::clamp<qint64>(lateMs, 0, kBins - 1)); i < m_bins.size(); ++i)
            n += m_bins[i];
        return n;
    }

private:
    static constexpr qint64 kBins = 1001;
    std::array<std::uint64_t, kBins> m_bins{};
    std::uint64_t m_count = 0;
    qint64 m_worst = 0;
};

// The longest event the window thread handled since the last beat, at each nesting depth: the outer
// one says which queue entry ran (a timer, a worker's operation, a repaint), the inner ones what it did.
class BeatApplication final : public QApplication {
public:
    using QApplication::QApplication;

    struct Longest {
        const char* className = nullptr;
        int eventType = 0;
        double ms = 0;
        char name[48]{};
    };
    static constexpr int kDepths = 3;

    bool notify(QObject* receiver, QEvent* event) override {
        if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        const int depth = m_depth++;
        QElapsedTimer wall;
        wall.start();
        const int type = event->type();  // the event may be gone when notify returns
        const char* className = receiver->metaObject()->className();
        const QString name = depth < kDepths ? receiver->objectName() : QString();  // shared, not copied
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        if (depth == 0) m_busyMs += ms;
        if (depth < kDepths && ms > m_longest[static_cast<std::size_t>(depth)].ms) {
            Longest& l = m_longest[static_cast<std::size_t>(depth)];
            l.className = className;
            l.eventType = type;
            l.ms = ms;
            qstrncpy(l.name, name.toUtf8().constData(), sizeof l.name);
        }
        return done;
    }

    // What ran since the last call, then forgotten.
    std::array<Longest, kDepths> takeLongest(double& busyMs) {
        busyMs = m_busyMs;
        m_busyMs = 0;
        return std::exchange(m_longest, {});
    }

private:
    int m_depth = 0;
    double m_busyMs = 0;
    std::array<Longest, kDepths> m_longest{};
};

const char* eventName(int type) {
    static const QMetaEnum names = QMetaEnum::fromType<QEvent::Type>();
    const char* n = names.valueToKey(type);
    return n ? n : "user";
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    bench::preferOffscreen(true);
    BeatApplication app(argc, argv);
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
    std::printf("platform %s, %d s, %d stand-in workers + balance worker, one request every %d ms each\n",
                qPrintable(QGuiApplication::platformName()), options.seconds, options.workers, options.intervalMs);
    std::printf("sign-in to main window's first activation: %lld ms\n", static_cast<long long>(shellMs));
    std::fflush(stdout);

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
    const qint64 reportMs = options.reportMs;
    LatenessHistogram lateness;
    std::uint64_t stalls = 0;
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
        const qint64 late = std::max<qint64>(0, now - expected);
        double busyMs = 0;
        const auto longest = app.takeLongest(busyMs);
        lateness.add(late);
        // Little CPU in a long stall means the thread was waiting for a core, not working.
        if (late >= reportMs) {
            ++stalls;
            std::printf("late beat: %lld ms at %.1f s, %.1f ms window-thread CPU, %.1f ms in events; longest:",
                        static_cast<long long>(late), static_cast<double>(now) / 1000.0, cpuMs - lastCpuMs, busyMs);
            for (const auto& l : longest) {
                if (!l.className) break;
                std::printf(" [%s %s\"%s\" %.1f ms]", l.className, eventName(l.eventType), l.name, l.ms);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        lastCpuMs = threadCpuMs();
        expected = clock.elapsed() + kBeatMs;
    });
    beat.start();
    long peakRss = 0;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, &sample, [&] { peakRss = std::max(peakRss, statusKb("VmRSS:")); });
    sample.start(500);
    // RSS at a few moments: the first minute, then each sixth of the run.
    const auto printRss = [&] {
        std::printf("at %.0f s: rss %ld kB, %ld requests answered\n", static_cast<double>(clock.elapsed()) / 1000.0,
                    statusKb("VmRSS:"), requests.load());
        std::fflush(stdout);
    };
    QTimer::singleShot(std::min(60, options.seconds / 6) * 1000, &app, printRss);
    QTimer moments;
    QObject::connect(&moments, &QTimer::timeout, &moments, printRss);
    moments.start(std::max(1, options.seconds / 6) * 1000);
    // exit(), not quit(): quit() closes the windows first, and closing the main window asks the user.
    QTimer::singleShot(options.seconds * 1000, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    beat.stop();

    const long rss = statusKb("VmRSS:");
    const long hwm = statusKb("VmHWM:");
    workers.clear();
    window.reset();

    std::printf("requests answered: %ld (%.0f per second)\n", requests.load(),
                static_cast<double>(requests.load()) / options.seconds);
    std::printf(
        "heartbeat every %d ms, %llu beats: lateness median %lld ms, p99 %lld ms, p99.99 %lld ms, worst %lld ms\n",
        kBeatMs, static_cast<unsigned long long>(lateness.count()), static_cast<long long>(lateness.quantile(0.5)),
        static_cast<long long>(lateness.quantile(0.99)), static_cast<long long>(lateness.quantile(0.9999)),
        static_cast<long long>(lateness.worst()));
    std::printf("beats 10 ms or more late: %llu, %lld ms or more: %llu\n",
                static_cast<unsigned long long>(lateness.atLeast(10)), static_cast<long long>(reportMs),
                static_cast<unsigned long long>(stalls));
    std::printf("rss with workers running: %ld kB (sampled peak %ld kB), peak rss %ld kB\n", rss, peakRss, hwm);
    return 0;
}
