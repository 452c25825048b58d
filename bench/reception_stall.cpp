// The receive tab with 16 waiting numbers under real pacing: how late a 10 ms timer fires on the
// window thread (a stall the user would feel) and the process's CPU while the code poller and the
// location worker run against the in-process simulator and segment service. With "both", the send tab
// runs beside it in the same window: its favourites loader at the start and its result worker on one
// taken number for the whole run. With "history" both desks record into a local history in a
// temporary folder, and every tick records one take more on the window thread besides what the desks
// record: the cost of each record call on the window thread (the enqueue; the write runs on the
// store's thread) is measured.
//
//   reception_stall [SECONDS] [both] [history]    (default 30; bench/reception_stall.sh runs it offscreen)
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Simulator.h"
#include "base/Text.h"
#include "core/ApiClient.h"
#include "core/History.h"
#include "core/PlatformApi.h"
#include "core/ReceiveRules.h"
#include "core/TakeTime.h"
#include "desks/ProjectChooser.h"
#include "reception/ReceiveDesk.h"
#include "reception/ReceivePage.h"
#include "sending/SendDesk.h"
#include "sending/SendPage.h"
#include "support/BenchStart.h"

using namespace velquin;

namespace {

long long cpuMicros() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000LL + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
}

// The store behind a stopwatch: every record call made on the window thread, timed.
class TimedRecorder final : public history::Recorder {
public:
    explicit TimedRecorder(history::Recorder& inner) : m_inner(inner) {}
    void record(history::Event event) override {
        if (QThread::currentThread() != qApp->thread()) {
            m_inner.record(std::move(event));
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        m_inner.record(std::move(event));
        m_costs.push_back(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    }
    std::vector<long long>& costs() { return m_costs; }

private:
    history::Recorder& m_inner;
    std::vector<long long> m_costs;  // window thread only
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    bool both = false, withHistory = false;
    for (int i = 2; i < argc; ++i) {
        both = both || std::string(argv[i]) == "both";
        withHistory = withHistory || std::string(argv[i]) == "history";
    }
    QTemporaryDir historyFolder;
    std::unique_ptr<history::Store> store;
    std::unique_ptr<TimedRecorder> recorder;
    if (withHistory) {
        store = std::move(
            history::Store::open(std::filesystem::path(historyFolder.path().toStdString()) / "history.sqlite3",
                                 {90, localNow()})
                .store);
        if (!store) return 1;
        recorder = std::make_unique<TimedRecorder>(*store);
    }

    sim::SimOptions options = bench::simulatorOptions();
    options.smsDelaySeconds = -1;         // every number keeps waiting
    options.sendResultDelaySeconds = -1;  // the send too
    const auto simulator = bench::startSimulator(options);
    if (!simulator) return 1;
    bench::SegmentLookup segment;
    if (!segment.start()) return 1;

    const auto signedIn = bench::demoAccount(simulator->ports());
    segment.use(signedIn->deployment);

    QWidget window;
    window.resize(931, 616);
    auto* page = new reception::ReceivePage(signedIn->platform, *signedIn->clock, false, nullptr, &window);
    page->setGeometry(0, 80, 920, 512);
    page->setStartValues();
    page->desk().setHistory(recorder.get());
    window.show();
    page->findChild<QComboBox*>(QStringLiteral("组合框_取号_项目列表"))
        ->addItem(QString::fromUtf8("[1001]青橙外卖 - {价格}：0.50"));
    ApiClient client;
    for (int i = 0; i < 16; ++i) {
        const TakeReply take = signedIn->platform.takeNumber(client, "1001", {});
        if (take.kind != TakeReply::Kind::taken) return 1;
        page->desk().rows().append(take.number, formatTakeTime(localNow()), "1001");
    }
    sending::SendPage* send = nullptr;
    if (both) {
        send = new sending::SendPage(signedIn->platform, *signedIn->clock, &window);
        send->setGeometry(0, 80, 920, 512);
        send->setStartValues();
        send->desk().setHistory(recorder.get());
        send->hide();
        const TakeReply take = signedIn->platform.takeNumber(client, "1022", {});
        if (take.kind != TakeReply::Kind::taken) return 1;
        send->findChild<QComboBox*>(QStringLiteral("组合框_发短信_项目列表"))
            ->addItem(QString::fromUtf8("[1022]青橙外卖注册 - {价格}：0.70 - (发短信)"));
        send->findChild<QLineEdit*>(QStringLiteral("编辑框_发短信_获取号码"))
            ->setText(QString::fromStdString(take.number));
        send->findChild<QLineEdit*>(QStringLiteral("编辑框_发短信_取号时间"))
            ->setText(QString::fromStdString(text::gbkToUtf8(formatTakeTime(localNow()))));
    }
    simulator->clearRequests();
    page->desk().startCodePolling();
    page->desk().startLocationLookup();
    if (send) {
        send->projectChooser().loadFavourites();  // 1022 stays the first item
        send->desk().startResultPolling();
    }

    const long long cpuBefore = cpuMicros();
    QElapsedTimer wall;
    wall.start();
    qint64 last = 0;
    std::vector<qint64> gaps;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &window, [&] {
        const qint64 now = wall.nsecsElapsed() / 1000;
        if (last) gaps.push_back(now - last);
        last = now;
        if (recorder) {
            history::Event take;
            take.when = civilSeconds(localNow());
            take.projectId = "1001";
            take.projectName = gbk("青橙外卖");
            take.operatorCode = "1";
            take.region = gbk("广东");
            take.number = std::to_string(13800000000LL + static_cast<long long>(gaps.size()));
            recorder->record(std::move(take));
        }
    });
    tick.start(10);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    QApplication::exec();
    tick.stop();

    std::sort(gaps.begin(), gaps.end());
    const double cpu =
        100.0 * static_cast<double>(cpuMicros() - cpuBefore) / static_cast<double>(wall.nsecsElapsed() / 1000);
    std::size_t polls = 0;
    for (const auto& r : simulator->requests()) polls += r.method == "yh_qm";
    std::printf(
        "%s seconds=%d polls=%zu lookups=%zu tick=10ms gap_p50=%lldus gap_p99=%lldus gap_max=%lldus cpu=%.2f%% "
        "(client with the in-process simulator)\n",
        both ? "receive+send" : "receive", seconds, polls, segment.service().lookups().size(),
        static_cast<long long>(gaps[gaps.size() / 2]), static_cast<long long>(gaps[gaps.size() * 99 / 100]),
        static_cast<long long>(gaps.back()), cpu);
    if (recorder) {
        auto& costs = recorder->costs();
        std::sort(costs.begin(), costs.end());
        store->flush();
        std::printf(
            "history: records_on_window_thread=%zu write_p50=%lldns write_p99=%lldns write_max=%lldns "
            "written=%lld dropped=%lld\n",
            costs.size(), costs[costs.size() / 2], costs[costs.size() * 99 / 100], costs.back(),
            static_cast<long long>(store->written()), static_cast<long long>(store->dropped()));
    }
    delete send;  // their workers stop before the simulator goes
    delete page;
    return 0;
}
