// The receive tab with 16 waiting numbers under real pacing: how late a 10 ms timer fires on the
// window thread (a stall the user would feel) and the process's CPU while the code poller and the
// location worker run against the in-process simulator and segment service. With "both", the send tab
// runs beside it in the same window: its favourites loader at the start and its result worker on one
// taken number for the whole run.
//
//   reception_stall [SECONDS] [both]     (default 30; bench/reception_stall.sh runs it offscreen)
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Simulator.h"
#include "base/Text.h"
#include "core/ApiClient.h"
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const bool both = argc > 2 && std::string(argv[2]) == "both";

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
    delete send;  // their workers stop before the simulator goes
    delete page;
    return 0;
}
