/*
 * Checks how background work and the window thread meet: Worker with its runOnUi, pauses and
 * requests, the clocks behind the pauses, and the list loading built on top. A worker's body runs
 * on its own thread and reaches widgets through runOnUi, which is served by the event loop of the
 * test's thread. Tests therefore wait with waitUntil, which keeps that loop turning, unless they
 * want the worker left unserved. Flags shared by both threads are atomic, and plain results are
 * read after such a flag is set or the worker has been stopped.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <atomic>
#include <future>
#include <memory>
#include <vector>

#include "gui/LoadedList.h"
#include "gui/Worker.h"
#include "support/FakeClock.h"
#include "support/SignedInAccount.h"
#include "support/StalledServer.h"

using namespace velquin;
using namespace std::chrono_literals;
using gui::Worker;
using gui::WorkerContext;

namespace {

// Processes events while waiting, up to ten seconds. A blocking wait here would leave the workers'
// operations on the window thread unserved.
bool waitUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 10000);
}

}  // namespace

TEST(Worker, RunOnUiRunsOnTheWindowThreadAndHandsBackItsValue) {
    test::SignedInAccount signedIn;
    QLabel label;
    std::atomic<bool> done{false};
    QThread* seenThread = nullptr;
    std::optional<QString> readBack;
    bool wrote = false;
    Worker worker(signedIn.platform, *signedIn.clock, [&](WorkerContext& w) {
        // With a callable that returns a value, runOnUi gives an optional holding it. With one
        // that returns nothing, as in the next line, it gives a bool that tells whether the
        // callable ran.
        seenThread = *w.runOnUi([] { return QThread::currentThread(); });
        wrote = w.runOnUi([&] { label.setText(QStringLiteral("写入")); });
        readBack = w.runOnUi([&] { return label.text(); });
        // Set last, so that whoever sees it true also sees the plain variables written before it.
        done = true;
    });
    worker.start();
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    worker.stop();
    EXPECT_EQ(seenThread, QApplication::instance()->thread());
    EXPECT_TRUE(wrote);
    EXPECT_EQ(readBack, QStringLiteral("写入"));
}

TEST(Worker, ManyWorkersShareTheWindowThreadWithoutRaces) {
    test::SignedInAccount signedIn;
    int counter = 0;  // touched on the window thread only
    std::vector<std::unique_ptr<Worker>> workers;
    std::atomic<int> finished{0};
    for (int i = 0; i < 6; ++i) {
        workers.push_back(std::make_unique<Worker>(signedIn.platform, *signedIn.clock, [&](WorkerContext& w) {
            // Six workers with 200 calls each make 1200. The counter is a plain int, which works
            // because the increments all happen on one thread.
            for (int n = 0; n < 200; ++n) w.runOnUi([&] { ++counter; });
            ++finished;
        }));
    }
    for (auto& w : workers) w->start();
    ASSERT_TRUE(waitUntil([&] { return finished.load() == 6; }));
    // Destroying the workers first makes sure that none of them is still active when the counter
    // is read.
    workers.clear();
    EXPECT_EQ(counter, 1200);
}

TEST(Worker, StopReleasesAWorkerWaitingForTheWindowThread) {
    // The window thread stops the worker without ever serving its queue: the pending operation is
    // dropped instead of deadlocking, and never runs afterwards.
    test::SignedInAccount signedIn;
    std::atomic<bool> asking{false};
    bool ran = false;
    std::optional<bool> result;
    auto worker = std::make_unique<Worker>(signedIn.platform, *signedIn.clock, [&](WorkerContext& w) {
        // Announced just before the call. The test then spins without processing events, so the
        // operation cannot be served before stop().
        asking = true;
        result = w.runOnUi([&] { ran = true; });
    });
    worker->start();
    while (!asking.load()) std::this_thread::yield();
    worker->stop();
    // False, and not unset, shows that runOnUi did return to the worker and reported that the
    // operation had not run.
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_FALSE(worker->isRunning());
    // Gives an operation left in the queue its chance to run, so that the check after it means
    // something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(Worker, StopInterruptsAPause) {
    struct Case {
        const char* name;
        std::shared_ptr<Clock> clock;
    };
    const std::vector<Case> cases{
        {"system clock", Clock::system()},
        {"manual fake clock", std::make_shared<test::FakeClock>(LocalDateTime{}, test::FakeClock::Pauses::manual)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SignedInAccount signedIn;
        signedIn.clock = c.clock;
        std::atomic<bool> pausing{false};
        // Starts at -1, so a pause that never returned can be told from one that ran its full time
        // (1) and one that was cut short (0).
        std::atomic<int> outcome{-1};
        Worker worker(signedIn.platform, *signedIn.clock, [&](WorkerContext& w) {
            pausing = true;
            outcome = w.pause(1h) ? 1 : 0;
        });
        worker.start();
        while (!pausing.load()) std::this_thread::yield();
        worker.stop();  // returns only once the hour-long pause has given way
        EXPECT_EQ(outcome.load(), 0);
    }
}

TEST(Worker, StopEndsARequestToAStalledServer) {
    // What a restart on the window thread relies on: the join does not wait out the request.
    using Stall = test::StalledServer::Stall;
    for (const Stall stall : {Stall::reply, Stall::connect}) {
        SCOPED_TRACE(stall == Stall::reply ? "no reply" : "no connection");
        test::StalledServer server(stall);
        test::SignedInAccount signedIn;
        std::atomic<bool> returned{false};
        // An interrupted call gives an empty text; the starting value shows whether the call
        // returned anything at all.
        std::string reply = "unset";
        Worker worker(signedIn.platform, *signedIn.clock, [&](WorkerContext& w) {
            reply = w.api().call(server.endpoint(), "xiangmu_ysc", {"demo01", "demo123456"}).text;  // 60 s allowed
            returned = true;
        });
        worker.start();
        ASSERT_TRUE(waitUntil([&] { return server.holding(); }));
        // stop() runs on another thread so that this one can measure it: five seconds, well below
        // the 60 the request is allowed. If the limit is missed the test fails, but the future's
        // destructor still waits for stop() to return.
        auto stopped = std::async(std::launch::async, [&] { worker.stop(); });
        ASSERT_EQ(stopped.wait_for(5s), std::future_status::ready);
        EXPECT_TRUE(returned.load());
        EXPECT_EQ(reply, "");
    }
}

TEST(Worker, RestartsAfterARunHasEnded) {
    test::SignedInAccount signedIn;
    std::atomic<int> runs{0};
    Worker worker(signedIn.platform, *signedIn.clock, [&](WorkerContext&) { ++runs; });
    ASSERT_TRUE(worker.start());
    // The first run has to be over before the second start, and the count of 2 at the end shows
    // that the second really ran.
    ASSERT_TRUE(waitUntil([&] { return !worker.isRunning(); }));
    ASSERT_TRUE(worker.start());
    ASSERT_TRUE(waitUntil([&] { return runs.load() == 2 && !worker.isRunning(); }));
}

TEST(Clock, SystemDrawsCoverBothEnds) {
    auto clock = Clock::system();
    bool low = false;
    bool high = false;
    // Ends as soon as both values have been seen. With even draws, missing one of them a thousand
    // times in a row is practically impossible.
    for (int i = 0; i < 1000 && !(low && high); ++i) {
        const auto n = clock->random(3, 4);
        ASSERT_TRUE(n == 3 || n == 4);
        low |= n == 3;
        high |= n == 4;
    }
    EXPECT_TRUE(low && high);
}

// A pause moves the fake clock at once instead of waiting: 15 seconds from 23:59:50 lead to
// 00:00:05, across the end of the day, month and year. Nobody requests a stop, so the pause
// reports that it ran in full.
TEST(Clock, FakeTimeMovesWithPauses) {
    test::FakeClock clock(LocalDateTime{2026, 12, 31, 23, 59, 50});
    std::stop_source never;
    EXPECT_TRUE(clock.pause(15s, never.get_token()));
    EXPECT_EQ(clock.now(), (LocalDateTime{2027, 1, 1, 0, 0, 5}));
}

namespace {

// A page with a list and its progress bar inside a window, as the main window's pages have.
struct ListPage {
    // Declared before the bar and the list, whose initializers take it as parent; it also deletes
    // them.
    QWidget window;
    QProgressBar* bar = new QProgressBar(&window);
    QLabel* list = new QLabel(QStringLiteral("old rows"), &window);
    std::vector<int> steps;
    bool disabledWhileFilling = false;
    bool clearedBeforeFilling = false;

    ListPage() {
        bar->hide();
        // Leaves out 0, so setting the bar back to its start adds no step.
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int v) {
            if (v > 0) steps.push_back(v);
        });
    }
    // The callback refers to this page, so the page has to stay in place until the load is over.
    gui::LoadedList loaded() {
        return {&window, bar, [this] { list->clear(); }};
    }
    // The state is noted before the new text is set, since afterwards the list would no longer
    // show whether it had been cleared. The bar can count as visible only if the test has shown
    // the window.
    void fill(const std::string& reply) {
        disabledWhileFilling = !window.isEnabled() && bar->isVisible();
        clearedBeforeFilling = list->text().isEmpty();
        list->setText(QString::fromStdString(reply));
    }
};

}  // namespace

TEST(LoadedList, FromAWindowHandler) {
    ListPage page;
    page.window.show();
    std::thread::id requestThread;
    gui::loadList(
        page.loaded(),
        [&] {
            requestThread = std::this_thread::get_id();
            return std::string("new rows");
        },
        [&](const std::string& reply) { page.fill(reply); });
    EXPECT_EQ(page.steps, (std::vector<int>{20, 40, 60, 80, 100}));
    // The request must run off the window thread even when the load starts from a window handler,
    // so a slow reply does not block the window.
    EXPECT_NE(requestThread, std::this_thread::get_id());
    EXPECT_TRUE(page.disabledWhileFilling);
    EXPECT_TRUE(page.clearedBeforeFilling);
    EXPECT_EQ(page.list->text(), QStringLiteral("new rows"));
    EXPECT_FALSE(page.bar->isVisible());
    EXPECT_TRUE(page.window.isEnabled());
}

TEST(LoadedList, FromAWorkerWaitsOnItsClock) {
    ListPage page;
    page.window.show();
    // Kept under its own type as well, because the recorded pauses can be read only from the
    // FakeClock.
    auto clock = std::make_shared<test::FakeClock>();
    test::SignedInAccount signedIn;
    signedIn.clock = clock;
    std::atomic<bool> done{false};
    Worker worker(signedIn.platform, *signedIn.clock, [&](WorkerContext& w) {
        gui::loadList(
            w, page.loaded(), [] { return std::string("worker rows"); },
            [&](const std::string& reply) { page.fill(reply); });
        done = true;
    });
    worker.start();
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    worker.stop();
    EXPECT_EQ(page.steps, (std::vector<int>{20, 40, 60, 80, 100}));
    // One pause of 100 ms for each of the five steps, taken on the worker's clock, so the half
    // second costs no real time.
    EXPECT_EQ(clock->pauses(), (std::vector<std::chrono::milliseconds>(5, 100ms)));
    EXPECT_TRUE(page.disabledWhileFilling);
    EXPECT_TRUE(page.clearedBeforeFilling);
    EXPECT_EQ(page.list->text(), QStringLiteral("worker rows"));
    EXPECT_FALSE(page.bar->isVisible());
    EXPECT_TRUE(page.window.isEnabled());
}
