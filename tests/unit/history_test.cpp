// The local history: the SQLite adapter's bound values, the statistics of a known history, pruning,
// and a file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Text.h"
#include "core/History.h"
#include "platform/SafeFiles.h"
#include "platform/Sqlite.h"
#include "support/TestSupport.h"

namespace velquin::history {
namespace {

using test::TempDir;

constexpr std::int64_t kHour = 3600, kDay = 24 * kHour;
// A fixed clock at noon keeps period limits, pruning and the damaged file's name independent of
// the day the tests run.
const LocalDateTime kNow{2026, 12, 20, 12, 0, 0};
// Midnight of kNow's day in civil seconds. Events are placed as offsets from it, so kToday + 10 *
// kHour + 300 is 10:05 and kToday - 3 * kDay + 9 * kHour is 09:00 on 17 December.
const std::int64_t kToday = civilSeconds({2026, 12, 20, 0, 0, 0});

// A store that opens normally has nothing to report, so a message fails the test. The check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value.
std::unique_ptr<Store> openStore(const std::filesystem::path& file, LocalDateTime now = kNow, int keepDays = 90) {
    Opened opened = Store::open(file, {keepDays, now});
    EXPECT_EQ(opened.message, "");
    return std::move(opened.store);
}

Event take(EventKind kind, std::int64_t at, std::string project, std::string number, std::string op = "",
           std::string region = "") {
    Event e;
    e.kind = kind;
    e.when = at;
    e.projectId = std::move(project);
    // Reads e.projectId because the parameter project has already been moved from. The name is
    // stored in GBK, while the statistics and project list are expected to give UTF-8.
    e.projectName = gbk("项目") + e.projectId;
    e.operatorCode = std::move(op);
    e.region = std::move(region);
    e.number = std::move(number);
    return e;
}

// Builds a follow-up by copying the take, so project, number, operator and region stay equal to
// those of the event it belongs to.
Event after(EventKind kind, const Event& taken, std::int64_t seconds, bool succeeded = true) {
    Event e = taken;
    e.kind = kind;
    // The tab comes from the take's kind, since e.kind already holds the follow-up's kind by now.
    e.tab = taken.kind == EventKind::takenSend ? Tab::send : Tab::receive;
    e.when = taken.when + seconds;
    // Only an arrived code or a send result carries a delay. A release or a blacklisting leaves
    // the field at its default and adds nothing to the median or p90.
    if (kind == EventKind::codeArrived || kind == EventKind::sendResult) e.secondsSinceTake = seconds;
    e.succeeded = succeeded;
    return e;
}

// A small history with known figures: project 1001 on the receive tab, 2002 on the send tab.
void recordKnownHistory(Store& store) {
    const std::string gd = gbk("广东"), bj = gbk("北京");
    // Today's takes have these outcomes: a gets a code after 20 s, b after 40 s and d after 100 s,
    // c is released without one, and s gets its send result after 60 s. Earlier, e got a code
    // after 250 s, while f was blacklisted and g released without one.
    const Event a = take(EventKind::takenReceive, kToday + 10 * kHour + 300, "1001", "13800000001", "1", gd);
    const Event b = take(EventKind::takenReceive, kToday + 10 * kHour + 1800, "1001", "13800000002", "1", gd);
    const Event c = take(EventKind::takenReceive, kToday + 11 * kHour, "1001", "13800000003", "2");
    const Event d = take(EventKind::takenReceive, kToday + 11 * kHour + 600, "1001", "13800000004", "1", bj);
    const Event e = take(EventKind::takenReceive, kToday - 3 * kDay + 9 * kHour, "1001", "13800000005", "3", bj);
    const Event f = take(EventKind::takenReceive, kToday - 20 * kDay, "1001", "13800000006", "2", gd);
    const Event g = take(EventKind::takenReceive, kToday - 60 * kDay, "1001", "13800000007");
    const Event s = take(EventKind::takenSend, kToday + 11 * kHour + 1800, "2002", "13900000001");
    // Each take is recorded before its follow-ups. Event a is released 10 s after its code
    // arrived, so it checks that such a release is not counted as one without a code.
    for (const Event& event : {g, after(EventKind::released, g, 300), f, after(EventKind::blacklisted, f, 100), e,
                               after(EventKind::codeArrived, e, 250), a, after(EventKind::codeArrived, a, 20),
                               after(EventKind::released, a, 30), b, after(EventKind::codeArrived, b, 40), c,
                               after(EventKind::released, c, 200), d, after(EventKind::codeArrived, d, 100), s,
                               after(EventKind::sendResult, s, 60)})
        store.record(event);
    // record() only queues an event, so the flush is needed before a caller reads statistics from
    // the same store.
    store.flush();
}

Figures figures(std::int64_t taken, std::int64_t codes, std::int64_t released, std::optional<int> median,
                std::optional<int> p90) {
    Figures f;
    f.taken = taken;
    f.codes = codes;
    f.releasedWithoutCode = released;
    f.medianSeconds = median;
    f.p90Seconds = p90;
    return f;
}

void expectFigures(const Figures& got, const Figures& want, const std::string& what) {
    EXPECT_EQ(got.taken, want.taken) << what;
    EXPECT_EQ(got.codes, want.codes) << what;
    EXPECT_EQ(got.releasedWithoutCode, want.releasedWithoutCode) << what;
    EXPECT_EQ(got.medianSeconds, want.medianSeconds) << what;
    EXPECT_EQ(got.p90Seconds, want.p90Seconds) << what;
}

// A missing row is reported as a failure and empty figures are returned, so the caller's
// comparison still runs and names the filter.
Figures rowOf(const std::vector<FilterRow>& rows, const std::string& filter) {
    for (const FilterRow& row : rows)
        if (row.filter == filter) return row.figures;
    ADD_FAILURE() << "no row " << filter;
    return {};
}

TEST(Sqlite, ValuesTravelBoundNeverInTheText) {
    TempDir dir;
    const auto file = dir.path() / "t.db";
    // Opening with readWrite does not create a file, as the last check of this test shows. SQLite
    // accepts an empty file as an empty database.
    test::writeFile(file, "");
    auto db = sqlite::Connection::open(file, sqlite::Connection::Open::readWrite, nullptr);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute("CREATE TABLE t(a TEXT, b INTEGER)"));
    static constexpr char kHostile[] = "x'); DROP TABLE t; --\0tail";
    // The length is given explicitly so that the inner NUL and the text after it are kept. Only
    // the literal's own terminator is dropped, leaving 26 bytes where a C string would stop at 21.
    const std::string hostile(kHostile, sizeof kHostile - 1);
    {
        // Declared before the statement, so the statement is destroyed first and the transaction
        // is then undone for want of a commit.
        sqlite::Transaction transaction(*db);
        auto insert = db->prepare("INSERT INTO t VALUES(?1, ?2)");
        insert.bind(1, hostile).bindNull(2);
        ASSERT_TRUE(insert.run());
        // Not committed: gone with the transaction.
    }
    auto insert = db->prepare("INSERT INTO t VALUES(?1, ?2)");
    ASSERT_TRUE(insert.bind(1, hostile).bind(2, std::int64_t{-7}).run());
    // The window count puts the table's total row count on the row itself, so a single step shows
    // both the values and whether the first insert was undone.
    auto read = db->prepare("SELECT a, b, count(*) OVER () FROM t");
    ASSERT_EQ(read.step(), sqlite::Statement::Step::row);
    EXPECT_EQ(read.text(0), hostile);
    EXPECT_EQ(read.integer(1), -7);
    EXPECT_EQ(read.integer(2), 1);
    EXPECT_FALSE(db->prepare("SELECT nonsense FROM").valid());
    EXPECT_FALSE(sqlite::Connection::open(dir.path() / "missing.db", sqlite::Connection::Open::readWrite, nullptr));
}

TEST(History, StatisticsOfAKnownHistory) {
    TempDir dir;
    auto store = openStore(dir.path() / "history.sqlite3");
    recordKnownHistory(*store);
    // Percentiles use the nearest rank. For all projects over all time the delays are 20, 40, 60,
    // 100 and 250: the median is rank 3, or 60, and p90 is rank ceil(4.5) = 5, or 250. A
    // blacklisted take counts as released without a code, so thirty days of 1001 give 2, from c
    // and f.
    const struct {
        Period period;
        const char* project;
        Figures whole;
        // Today has one slot per hour and the longer periods one per day. Period::All runs from
        // the first matching event to today: g lies 60 days back, which makes 61 slots with both
        // ends counted. A project without events still gets one slot.
        std::size_t slots;
    } cases[] = {
        // Arrivals today 20, 40, 100 (receive) and 60 (send): nearest-rank median 40, p90 100.
        {Period::Today, "", figures(5, 4, 1, 40, 100), 24},
        {Period::Today, "1001", figures(4, 3, 1, 40, 100), 24},
        {Period::Today, "2002", figures(1, 1, 0, 60, 60), 24},
        {Period::SevenDays, "1001", figures(5, 4, 1, 40, 250), 7},
        {Period::ThirtyDays, "1001", figures(6, 4, 2, 40, 250), 30},
        {Period::All, "1001", figures(7, 4, 3, 40, 250), 61},
        {Period::All, "", figures(8, 5, 3, 60, 250), 61},
        {Period::All, "9999", figures(0, 0, 0, std::nullopt, std::nullopt), 1},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(static_cast<int>(c.period)) + " " + c.project;
        const Statistics s = store->statistics(c.period, c.project, kNow);
        expectFigures(s.whole, c.whole, what);
        EXPECT_EQ(s.perTime.size(), c.slots) << what;
        std::int64_t taken = 0, codes = 0;
        // The slots must add up to the whole, so no event may fall outside them or be counted in
        // two.
        for (const TimeBucket& bucket : s.perTime) taken += bucket.taken, codes += bucket.codes;
        EXPECT_EQ(taken, c.whole.taken) << what;
        EXPECT_EQ(codes, c.whole.codes) << what;
    }

    const Statistics today = store->statistics(Period::Today, "", kNow);
    // Four codes from five takes.
    EXPECT_DOUBLE_EQ(today.whole.successRate(), 0.8);
    ASSERT_EQ(today.byOperator.size(), 3u);
    // Operator code 1 is shown as 移动 and 2 as 联通. Takes without an operator get a row with an
    // empty filter instead of being left out.
    expectFigures(rowOf(today.byOperator, "移动"), figures(3, 3, 0, 40, 100), "移动");
    expectFigures(rowOf(today.byOperator, "联通"), figures(1, 0, 1, std::nullopt, std::nullopt), "联通");
    expectFigures(rowOf(today.byOperator, ""), figures(1, 1, 0, 60, 60), "none");
    EXPECT_EQ(today.byOperator.front().filter, "移动");  // most taken first
    ASSERT_EQ(today.byRegion.size(), 3u);
    // With only the delays 20 and 40, the nearest-rank median is rank 1, or 20, with no averaging
    // to 30.
    expectFigures(rowOf(today.byRegion, "广东"), figures(2, 2, 0, 20, 40), "广东");
    expectFigures(rowOf(today.byRegion, "北京"), figures(1, 1, 0, 100, 100), "北京");
    expectFigures(rowOf(today.byRegion, ""), figures(2, 1, 1, 60, 60), "none");

    EXPECT_EQ(today.perTime[10].start, (LocalDateTime{2026, 12, 20, 10, 0, 0}));
    EXPECT_EQ(today.perTime[10].taken, 2);
    EXPECT_EQ(today.perTime[10].codes, 2);
    // Hour 11 holds the takes c, d and s; only d and s got a result.
    EXPECT_EQ(today.perTime[11].taken, 3);
    EXPECT_EQ(today.perTime[11].codes, 2);
    // Ten bins of 30 s each. The delays 20, 40, 60 and 100 fall into bins 0 to 3; 60 lands in bin
    // 2, so a bin includes its lower bound and excludes its upper one.
    const std::vector<std::int64_t> delays{1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(today.delays.size(), delays.size());
    for (std::size_t i = 0; i < delays.size(); ++i) {
        EXPECT_EQ(today.delays[i].fromSeconds, static_cast<int>(i) * 30);
        EXPECT_EQ(today.delays[i].toSeconds, static_cast<int>(i + 1) * 30);
        EXPECT_EQ(today.delays[i].count, delays[i]) << i;
    }
    const Statistics week = store->statistics(Period::SevenDays, "1001", kNow);
    // Seven days include today, so the first slot is 14 December. Slot 3 is then the 17th, the day
    // of take e, and slot 6 is today.
    EXPECT_EQ(week.perTime.front().start, (LocalDateTime{2026, 12, 14, 0, 0, 0}));
    EXPECT_EQ(week.perTime[3].taken, 1);
    EXPECT_EQ(week.perTime[6].taken, 4);
    EXPECT_EQ(week.delays[8].count, 1);  // 250 s

    const auto projects = store->projects();
    ASSERT_EQ(projects.size(), 2u);
    // The send take of 2002 at 11:30 is later than the last take of 1001 at 11:10.
    EXPECT_EQ(projects[0].id, "2002");  // newest first
    EXPECT_EQ(projects[0].name, "项目2002");
    EXPECT_EQ(projects[1].id, "1001");

    store->clear();
    EXPECT_EQ(store->statistics(Period::All, "", kNow).whole.taken, 0);
    EXPECT_TRUE(store->projects().empty());
}

TEST(History, ReopenedKeepsWhatWasWritten) {
    TempDir dir;
    const auto file = dir.path() / "history.sqlite3";
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // it is opened again.
    recordKnownHistory(*openStore(file));
    auto again = openStore(file);
    EXPECT_EQ(again->statistics(Period::All, "", kNow).whole.taken, 8);
}

TEST(History, PrunedAtTheOpeningAfterKeepDays) {
    TempDir dir;
    const auto file = dir.path() / "history.sqlite3";
    {
        // This store also keeps 90 days, yet the event 100 days old stays when recorded, because
        // pruning happens at opening. No flush is called, so closing the store must write what is
        // queued.
        auto store = openStore(file);
        store->record(take(EventKind::takenReceive, kToday - 100 * kDay, "1001", "13800000001"));
        store->record(take(EventKind::takenReceive, kToday - 10 * kDay, "2002", "13800000002"));
    }
    const struct {
        int keepDays;
        std::int64_t left;
    } cases[] = {{0, 2}, {120, 2}, {90, 1}, {5, 0}};
    // All cases share one file and each opening really deletes, so their order matters. 0 days
    // means no pruning and 120 keeps both events; 90 then drops the older one, and 5 the one from
    // 10 days ago.
    for (const auto& c : cases) {
        auto store = openStore(file, kNow, c.keepDays);
        EXPECT_EQ(store->statistics(Period::All, "", kNow).whole.taken, c.left) << c.keepDays;
        // Each project has a single event, so a pruned event must also take its project off the
        // list.
        EXPECT_EQ(store->projects().size(), static_cast<std::size_t>(c.left)) << c.keepDays;
    }
}

// Yields the first third of a filled database. It still starts with a valid SQLite header but
// lacks later pages, so the damage differs from plain garbage. The inner block closes the store
// before the file is read.
std::string truncatedDatabase(const std::filesystem::path& scratch) {
    {
        auto store = openStore(scratch);
        for (int i = 0; i < 2000; ++i)
            store->record(take(EventKind::takenReceive, kToday + i, std::to_string(1000 + i % 50), std::to_string(i),
                               "1", gbk("广东")));
    }
    const std::string whole = test::readFile(scratch);
    return whole.substr(0, whole.size() / 3);
}

TEST(History, AFileThatCannotBeReadIsMovedAsideAndANewOneStarted) {
    TempDir dir;
    std::string garbage(8192, '\0');
    // A fixed pattern, starting 7, 138, 18, gives the same bytes in each run and no SQLite header.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", garbage},
        {"truncated", truncatedDatabase(dir.path() / "scratch.sqlite3")},
    };
    for (const auto& c : cases) {
        const auto folder = dir.path() / c.name;
        std::filesystem::create_directories(folder);
        const auto file = folder / "history.sqlite3";
        test::writeFile(file, c.bytes);
        Opened opened = Store::open(file, {90, kNow});
        ASSERT_TRUE(opened.store) << c.name;
        // The name is the original one plus the time passed to open(), here kNow, and the file
        // stays in the same folder.
        const auto aside = folder / "history.sqlite3.damaged-20261220-120000";
        EXPECT_NE(opened.message.find(files::printable(aside)), std::string::npos) << opened.message;
        // The moved file must hold its bytes unchanged, so nothing may have been written to it
        // before the move.
        EXPECT_EQ(test::readFile(aside), c.bytes) << c.name;
        opened.store->record(take(EventKind::takenReceive, kToday, "1001", "13800000001"));
        opened.store->flush();
        EXPECT_EQ(opened.store->statistics(Period::Today, "", kNow).whole.taken, 1) << c.name;
        // The new store must be usable at once, and its count covers just the event recorded here.
        EXPECT_EQ(opened.store->written(), 1) << c.name;
    }
}

TEST(History, AFullQueueDropsInsteadOfWaiting) {
    TempDir dir;
    auto store = openStore(dir.path() / "history.sqlite3");
    // More than the queue holds, faster than any disk: some may be dropped, none waits, all are counted.
    const auto total = static_cast<std::int64_t>(Store::kMostQueued) * 3;
    for (std::int64_t i = 0; i < total; ++i)
        store->record(take(EventKind::takenReceive, kToday + i, "1001", std::to_string(i)));
    store->flush();
    // The split between written and dropped depends on the disk's speed, so only the sum is fixed.
    EXPECT_EQ(store->written() + store->dropped(), total);
    EXPECT_EQ(store->statistics(Period::All, "", kNow).whole.taken, store->written());
}

}  // namespace
}  // namespace velquin::history
