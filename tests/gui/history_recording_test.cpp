// What the two number desks write into the local history: real takes, arrivals and releases against
// the simulator over HTTP, into a real store, read back from its file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "core/History.h"
#include "core/ReceiveRules.h"
#include "platform/Sqlite.h"
#include "reception/NumberTableModel.h"
#include "reception/ReceiveDesk.h"
#include "sending/SendDesk.h"
#include "support/ClockPump.h"
#include "support/FakeClock.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace std::chrono_literals;
using history::EventKind;
using history::Tab;

namespace {

// Lets the receive desk and the send desk act against the simulator and compares what then stands
// in the history's file with the expected events. Both desks write to one store and share one
// clock that the test moves, so the seconds between a take and its arrival can be set. Each case
// begins with an emptied store and a simulator just reset, acts through the desks, and has
// recorded() flush the store and read the events back over a database connection of its own. A
// Recorded is one event joined with the filters of the take it belongs to.
struct Recorded {
    EventKind kind;
    Tab tab;
    std::string projectId, projectName;
    std::int64_t op, card;  // yh_qh's codes, 0: none
    std::string region, specified, number;
    std::optional<std::int64_t> seconds;
    std::int64_t at;
};

class HistoryRecording : public test::SignedInFixture {
protected:
    static void SetUpTestSuite() { startSimulator(withSegmentService(simulatorOptions())); }
    void SetUp() override {
        SignedInFixture::SetUp();
        useSegmentService();
        // The account and both desks have to run on the same clock, so this comes before the desks
        // are made.
        signedIn.clock = clock;
        store = std::move(history::Store::open(dir.path() / "history.sqlite3", {90, clock->now()}).store);
        ASSERT_TRUE(store);
        receive = std::make_unique<reception::ReceiveDesk>(signedIn.platform, *clock, nullptr);
        // The recorded id and name come from this item: "[1001]青橙外卖 - {价格}：0.50" gives 1001 and
        // 青橙外卖, without the price.
        receive->choice().projectItem = gbk("[1001]青橙外卖 - {价格}：0.50");
        receive->setHistory(store.get());
        send = std::make_unique<sending::SendDesk>(signedIn.platform, *clock);
        send->choice().projectItem = gbk("[1022]青橙外卖注册 - {价格}：0.70 - (发短信)");
        send->setHistory(store.get());
    }
    // The desks were given a plain pointer to the store, so they go first; the store in turn goes
    // before the folder that holds its file.
    void TearDown() override {
        send.reset();
        receive.reset();
        store.reset();
        SignedInFixture::TearDown();
    }

    std::vector<Recorded> recorded() {
        store->flush();
        std::vector<Recorded> events;
        // The query's inner joins leave out an event without a take, project or region row, and
        // the count in the test would then be short. A take without a region therefore needs a
        // region row with an empty name.
        auto db = sqlite::Connection::open(store->file(), sqlite::Connection::Open::readWrite, nullptr);
        // An event with its take's filters.
        auto read = db->prepare(
            "SELECT e.kind, e.tab, e.project_id, p.name, t.operator, t.card, r.name, t.specified, e.number, e.seconds, "
            "e.at FROM events e JOIN takes t ON t.id = e.take_id JOIN regions r ON r.id = t.region "
            "JOIN projects p ON p.id = e.project_id ORDER BY e.id");
        while (read.step() == sqlite::Statement::Step::row)
            events.push_back({static_cast<EventKind>(read.integer(0)), static_cast<Tab>(read.integer(1)), read.text(2),
                              read.text(3), read.integer(4), read.integer(5), read.text(6), read.text(7), read.text(8),
                              read.isNull(9) ? std::nullopt : std::optional<std::int64_t>(read.integer(9)),
                              read.integer(10)});
        return events;
    }
    bool pump(const std::function<bool()>& condition) { return test::pumpUntil(*clock, condition); }
    // The first number of the simulator that is not held and starts with 1380013 (rfind at
    // position 0 tests the beginning); an empty text when there is none.
    std::string freeNumber() {
        const auto state = sim().state();
        for (const auto& n : state.numbers)
            if (!state.held.count(n.phone) && n.phone.rfind("1380013", 0) == 0) return n.phone;
        return {};
    }
    // Expects exactly one row afterwards, so the table has to be empty before; callers then work
    // on row 0.
    std::string takeSpecified() {
        const std::string number = freeNumber();
        receive->takeSpecified(number);
        EXPECT_EQ(receive->rows().count(), 1);
        return number;
    }
    // Sets filters that come back in the record: "2" as op 2 and 北京 as the region.
    std::string takeOnSendTab() {
        send->choice().filters.operatorCode = "2";
        send->choice().filters.region = gbk("北京");
        EXPECT_EQ(send->take(), std::nullopt);
        return send->number().get(sending::SendField::number);
    }

    test::TempDir dir;
    std::shared_ptr<test::FakeClock> clock =
        std::make_shared<test::FakeClock>(LocalDateTime{2026, 3, 14, 9, 30, 0}, test::FakeClock::Pauses::manual);
    std::unique_ptr<history::Store> store;
    std::unique_ptr<reception::ReceiveDesk> receive;
    std::unique_ptr<sending::SendDesk> send;
};

TEST_F(HistoryRecording, EveryKindOfEventIsRecordedWhereTheDeskLearnsOfIt) {
    // An ASSERT that fails inside act returns from act alone, and the loop goes on to compare the
    // events.
    const struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<EventKind> kinds;  // in order, all of one number
        Tab tab;
        const char* projectId;
        const char* projectName;
        std::int64_t op;
        const char* region;
        std::int64_t card;
        bool specified;  // the number asked for is kept with the take
    } cases[] = {
        {"take on the receive tab",
         [&] {
             receive->choice().filters.operatorCode = "1";
             receive->choice().filters.region = gbk("广东");
             receive->choice().filters.card = "2";
             receive->setBatchCount(1);
             receive->takeBatch();
             // takeBatch() may return before the take is done; the row is looked at once the take
             // has stopped and a new one is allowed again.
             ASSERT_TRUE(pump([&] { return !receive->takeRunning() && receive->takeEnabled(); }));
             ASSERT_EQ(receive->rows().count(), 1);
         },
         {EventKind::takenReceive},
         Tab::receive,
         "1001",
         "青橙外卖",
         1,
         "广东",
         2,
         false},
        {"take of a specified number",
         [&] { takeSpecified(); },
         {EventKind::takenReceive},
         Tab::receive,
         "1001",
         "青橙外卖",
         0,
         "",
         0,
         true},
        {"code arrived",
         [&] {
             const std::string number = takeSpecified();
             // Passes between the take and the delivery, so the recorded seconds come to at least
             // 42.
             clock->advance(42s);
             ASSERT_TRUE(sim().deliverSms(number, gbk("验证码 731946")));
             receive->startCodePolling();
             ASSERT_TRUE(pump([&] { return receive->rows().cell(0, reception::colCode) == "731946"; }));
             receive->stop();
         },
         {EventKind::takenReceive, EventKind::codeArrived},
         Tab::receive,
         "1001",
         "青橙外卖",
         0,
         "",
         0,
         true},
        {"release",
         [&] {
             takeSpecified();
             receive->releaseOne(0, false);
         },
         {EventKind::takenReceive, EventKind::released},
         Tab::receive,
         "1001",
         "青橙外卖",
         0,
         "",
         0,
         true},
        {"reuse",
         [&] {
             takeSpecified();
             // Writes the given-up status into the row directly, so that reuse() meets a number in
             // that state.
             receive->rows().setCell(0, reception::colStatus, givenUpStatus());
             EXPECT_EQ(receive->reuse(receive->rows().keyAt(0)), std::nullopt);
         },
         {EventKind::takenReceive, EventKind::reused},
         Tab::receive,
         "1001",
         "青橙外卖",
         0,
         "",
         0,
         true},
        {"blacklist",
         [&] {
             takeSpecified();
             // The second argument decides the event: true blacklists, while false in the release
             // case above releases.
             receive->releaseOne(0, true);
         },
         {EventKind::takenReceive, EventKind::blacklisted},
         Tab::receive,
         "1001",
         "青橙外卖",
         0,
         "",
         0,
         true},
        {"take on the send tab",
         [&] { takeOnSendTab(); },
         {EventKind::takenSend},
         Tab::send,
         "1022",
         "青橙外卖注册",
         2,
         "北京",
         0,
         false},
        {"send result",
         [&] {
             const std::string number = takeOnSendTab();
             clock->advance(7s);
             // A prepared answer for the polling: its 发送成功 becomes the status 成功, which the wait
             // below looks for.
             sim().setNextReply("yh_qm", gbk("1|" + number + "|发送成功"));
             send->startResultPolling();
             ASSERT_TRUE(pump([&] { return send->number().get(sending::SendField::status) == gbk("成功"); }));
             send->stop();
         },
         {EventKind::takenSend, EventKind::sendResult},
         Tab::send,
         "1022",
         "青橙外卖注册",
         2,
         "北京",
         0,
         false},
        {"release on the send tab",
         [&] {
             takeOnSendTab();
             EXPECT_EQ(send->release(false), std::nullopt);
         },
         {EventKind::takenSend, EventKind::released},
         Tab::send,
         "1022",
         "青橙外卖注册",
         2,
         "北京",
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset first, then sign in, so the session belongs to the simulator's new state; the
        // store is cleared so that events of the case before are not counted.
        sim().reset();
        signedIn.signInAsDemo(sim().ports());
        store->clear();
        receive->rows().removeAll();
        send->clearForTake(false);
        send->choice().filters = {};
        // The first case sets operator, region and card; left in place they would show up in the
        // later takes of specified numbers, which expect 0 and an empty region.
        receive->choice().filters = {};
        c.act();
        const auto events = recorded();
        // Stops here on a difference, which also guards front(): no case expects an empty list.
        ASSERT_EQ(events.size(), c.kinds.size());
        const Recorded& take = events.front();
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Recorded& e = events[i];
            EXPECT_EQ(e.kind, c.kinds[i]);
            EXPECT_EQ(e.tab, c.tab);
            EXPECT_EQ(e.projectId, c.projectId);
            EXPECT_EQ(e.number, take.number);
            if (e.kind == EventKind::codeArrived || e.kind == EventKind::sendResult) {
                // The seconds from the take to the arrival, on the desk's clock.
                ASSERT_TRUE(e.seconds.has_value());
                EXPECT_EQ(*e.seconds, e.at - take.at);
                // At least, not exactly: the clock may move on while the test waits for the
                // polling to find the arrival.
                EXPECT_GE(*e.seconds, e.kind == EventKind::codeArrived ? 42 : 7);
            } else {
                EXPECT_FALSE(e.seconds.has_value());
            }
        }
        EXPECT_FALSE(take.number.empty());
        EXPECT_EQ(take.projectName, c.projectName);
        EXPECT_EQ(take.op, c.op);
        EXPECT_EQ(take.region, c.region);
        EXPECT_EQ(take.card, c.card);
        // A number got by filters is recorded with an empty specified, though its number is filled
        // in.
        EXPECT_EQ(take.specified, c.specified ? take.number : "");
    }
}

TEST_F(HistoryRecording, NothingIsRecordedWithTheHistoryOff) {
    // A null history turns recording off in a desk. The store itself stays open, so recorded() can
    // show that nothing reached it.
    receive->setHistory(nullptr);
    send->setHistory(nullptr);
    takeSpecified();
    receive->releaseOne(0, false);
    takeOnSendTab();
    EXPECT_TRUE(recorded().empty());
}

}  // namespace
