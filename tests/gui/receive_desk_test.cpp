// The receive tab without widgets: its rows and their identity, and the desk's operations against the
// in-process simulator over HTTP, every pause on a fake clock. What the desk reports for the chat
// window goes to a recording stand-in for the forwarding row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Text.h"
#include "core/ReceiveRules.h"
#include "desks/NumberReports.h"
#include "desks/Waits.h"
#include "gui/Gbk.h"
#include "gui/Worker.h"
#include "reception/NumberTableModel.h"
#include "reception/ReceiveDesk.h"
#include "support/ClockPump.h"
#include "support/FakeClock.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace std::chrono_literals;
using reception::colCode;
using reception::colLocation;
using reception::colNumber;
using reception::colProjectId;
using reception::colSerial;
using reception::colSms;
using reception::colStatus;
using reception::colTakeTime;
using reception::NumberTableModel;
using reception::RowKey;
using Desk = reception::ReceiveDesk;

namespace {

// Tests the number table alone, then the desk around it, against a simulator whose received
// requests are read back with sentPaths. A test lists numbers, calls forget to drop the requests
// made so far, runs one operation and compares requests, rows, signals and reports. Steps such as
// beginPoll and recordPoll are called directly on the window thread; the poller and the batch work
// on a thread of their own and need pump, which moves the fake clock and runs the window thread's
// events. RecordingReports is shared by both threads, hence its lock and atomics.
PollReply arrived(const std::string& code) {
    return PollReply{PollReply::Kind::arrived, arrivedStatus(), gbk("验证码") + code, code, "x"};
}

// The forwarding row's part: what was reported, on which thread, and where the typing ran.
class RecordingReports final : public desks::NumberReports {
public:
    // The report has two halves: the lines are recorded at once on the calling thread, while the
    // returned function runs later, wherever the caller chooses to type. The && makes the thread
    // flag stick: one report from a wrong thread leaves it false for good.
    desks::ChatTyping numbersTaken(std::vector<std::string> lines) override {
        std::lock_guard lock(m_mutex);
        m_reportedOnWindowThread = m_reportedOnWindowThread && onWindowThread();
        m_lines.push_back(lines);
        return [this](gui::WorkerContext&) { typedOnWindowThread = onWindowThread(); };
    }
    desks::ChatTyping codeArrived(const desks::ArrivedSms& sms) override {
        std::lock_guard lock(m_mutex);
        m_reportedOnWindowThread = m_reportedOnWindowThread && onWindowThread();
        m_arrived.push_back(sms);
        return [this](gui::WorkerContext&) {
            // Written before typed is raised, so a test that has seen typed reach 1 reads a
            // settled thread flag.
            typedOnWindowThread = onWindowThread();
            ++typed;
        };
    }
    void note(const std::string& line) override {
        std::lock_guard lock(m_mutex);
        m_notes.push_back(line);
    }
    std::vector<std::string> notes() const {
        std::lock_guard lock(m_mutex);
        return m_notes;
    }
    // Hands out a copy made under the lock, so a test can read it while a worker goes on
    // reporting.
    std::vector<desks::ArrivedSms> arrivedSms() const {
        std::lock_guard lock(m_mutex);
        return m_arrived;
    }
    std::vector<std::vector<std::string>> lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    bool reportedOnWindowThread() const {
        std::lock_guard lock(m_mutex);
        return m_reportedOnWindowThread;
    }

    std::atomic<int> typed{0};
    // Starts as true, so a false at the end proves two things: the typing ran, and it ran off the
    // window thread.
    std::atomic<bool> typedOnWindowThread{true};

private:
    // The window thread is the one the QApplication lives in, so an application object must exist
    // before a report comes in.
    static bool onWindowThread() { return QThread::currentThread() == QApplication::instance()->thread(); }

    mutable std::mutex m_mutex;
    std::vector<desks::ArrivedSms> m_arrived;
    std::vector<std::string> m_notes;
    std::vector<std::vector<std::string>> m_lines;
    bool m_reportedOnWindowThread = true;
};

// ---- the rows alone -----------------------------------------------------------------------------

TEST(NumberTableModel, RowsKeepTheirIdentityThroughRemovals) {
    NumberTableModel rows;
    rows.append("13800130001", "t1", "1001");
    rows.append("13800130002", "t2", "1001");
    rows.append("13800130003", "t3", "1002");
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.cell(2, colSerial), "3");
    // Keys are taken while the positions still hold: the third row sits at 2 now and at 1 after
    // the removal below, yet its key goes on finding it.
    const RowKey second = rows.keyAt(1), third = rows.keyAt(2);

    rows.removeAt(0);
    EXPECT_EQ(rows.indexOf(second), 0);
    EXPECT_TRUE(rows.setCell(third, colCode, "42"));
    EXPECT_EQ(rows.cell(1, colCode), "42");
    EXPECT_EQ(rows.cell(1, colSerial), "3");  // serials are not renumbered

    // A row that holds another number by now takes no write keyed on the old one.
    rows.setCell(0, colNumber, "13800130009");
    EXPECT_FALSE(rows.setCell(second, colStatus, "late"));
    // The row itself is still at position 0; its changed number alone is enough to make the old
    // key find nothing.
    EXPECT_EQ(rows.indexOf(second), -1);

    rows.removeAll();
    EXPECT_EQ(rows.indexOf(third), -1);
    // An empty list answers with id 0, the mark of no row, instead of failing.
    EXPECT_EQ(rows.keyAt(0).id, 0u);
    rows.append("13800130003", "t3", "1002");  // the same number again is another row
    // Row ids do not start over when the list is emptied; otherwise this row, with the same number
    // as before, would answer to the old key.
    EXPECT_EQ(rows.indexOf(third), -1);
    EXPECT_EQ(rows.allNumbers(), "13800130003\r\n");
}

TEST(NumberTableModel, AServersLongTextIsKeptNoLongerThanAViewShows) {
    NumberTableModel rows;
    rows.append("13800130001", "t1", "1001");
    // The text is cut, not refused. It is made of one-byte characters, so the cut falls exactly on
    // the limit.
    rows.setCell(0, colStatus, std::string(2'000'000, 'x'));
    EXPECT_EQ(rows.cell(0, colStatus).size(), gui::kMostWidgetTextBytes);
}

// ---- the desk -----------------------------------------------------------------------------------

class ReceiveDesk : public test::SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        makeDesk(std::make_shared<test::FakeClock>());
    }
    void makeDesk(std::shared_ptr<test::FakeClock> deskClock) {
        // The desk gets the clock by dereference and shares no ownership of it, so the old desk
        // has to go before its clock is replaced.
        desk.reset();
        clock = std::move(deskClock);
        signedIn.clock = clock;
        desk = std::make_unique<Desk>(signedIn.platform, *signedIn.clock, nullptr);
        desk->setReports(&reports);
        // The project's ID is the number in brackets, here 1001; the whole text comes back in
        // codeArrived while this project is chosen.
        desk->choice().projectItem = gbk("[1001]青橙外卖 - {价格}：0.50");
    }
    static std::shared_ptr<test::FakeClock> manualClock() {
        // On a manual clock a pause lasts until somebody advances the time, so a worker can be
        // held inside one.
        return std::make_shared<test::FakeClock>(LocalDateTime{2026, 3, 14, 9, 30, 0}, test::FakeClock::Pauses::manual);
    }
    void TearDown() override {
        // The desk works on the base fixture's platform, so it is taken down first.
        desk.reset();
        SignedInFixture::TearDown();
    }

    NumberTableModel& rows() const { return desk->rows(); }
    // A pooled number taken under 1001, listed as the desk lists it.
    std::string listTaken() {
        // This is a real request to the simulator, so it shows up in sentPaths until forget is
        // called. The number comes from the simulator's pool, which is why tests use the returned
        // value.
        ApiClient client;
        const TakeReply take = signedIn.platform.takeNumber(client, "1001", {});
        EXPECT_EQ(take.kind, TakeReply::Kind::taken);
        rows().append(take.number, formatTakeTime(clock->now()), "1001");
        return take.number;
    }
    static std::string line(const char* method, const std::string& phone) {
        return std::string("/") + method + "/username=demo01&password=demo123456&id=1001&phone=" + phone;
    }
    // Moves the fake clock on while the window thread runs, until condition holds.
    bool pump(const std::function<bool()>& condition) { return test::pumpUntil(*clock, condition); }

    std::shared_ptr<test::FakeClock> clock;
    // Declared before the desk and so destroyed after it: the desk holds a plain pointer to it,
    // and the typing functions it returns do too.
    RecordingReports reports;
    std::unique_ptr<Desk> desk;
};

TEST_F(ReceiveDesk, ReleaseAllThenOneAndBlacklistingSendTheirLinesAndEmptyTheList) {
    const std::string a = listTaken(), b = listTaken(), c = listTaken();
    forget();
    QSignalSpy releasing(desk.get(), &Desk::releasingChanged), enabled(desk.get(), &Desk::takeEnabledChanged);
    // True blacklists (yh_lh), false merely releases (yh_sf). The call needs no pump, since this
    // clock lets pauses pass at once and just notes them.
    desk->releaseAll(true);
    EXPECT_EQ(sentPaths(), (std::vector<std::string>{line("yh_lh", a), line("yh_lh", b), line("yh_lh", c)}));
    EXPECT_EQ(rows().count(), 0);
    // Three rows give three pauses, not the two that would lie between them.
    EXPECT_EQ(clock->pauses(), (std::vector<std::chrono::milliseconds>{200ms, 200ms, 200ms}));
    ASSERT_EQ(releasing.size(), 2);
    EXPECT_TRUE(releasing[0][0].toBool());
    EXPECT_FALSE(releasing[1][0].toBool());
    ASSERT_EQ(enabled.size(), 2);
    EXPECT_TRUE(desk->takeEnabled());

    const std::string d = listTaken(), e = listTaken();
    forget();
    desk->releaseOne(0, false);
    ASSERT_EQ(rows().count(), 1);
    EXPECT_EQ(rows().cell(0, colNumber), e);
    // Position 0 again, but another number: the first call removed its row and the next one moved
    // up.
    desk->releaseOne(0, true);
    EXPECT_EQ(rows().count(), 0);
    EXPECT_EQ(sentPaths(), (std::vector<std::string>{line("yh_sf", d), line("yh_lh", e)}));
}

TEST_F(ReceiveDesk, TheSpecifiedTakeReleasesTheListFirstAndTellsARefusal) {
    const std::string listed = listTaken();
    std::string wanted;
    const auto state = sim().state();
    // Settles on the last number nobody holds; the listed one is held and therefore skipped.
    for (const auto& n : state.numbers)
        if (!state.held.count(n.phone)) wanted = n.phone;
    forget();
    QSignalSpy refusals(desk.get(), &Desk::refused);
    desk->takeSpecified(wanted);
    EXPECT_EQ(sentPaths(), (std::vector<std::string>{line("yh_sf", listed), line("yh_qh", wanted)}));
    ASSERT_EQ(rows().count(), 1);
    EXPECT_EQ(rows().cell(0, colNumber), wanted);
    EXPECT_EQ(rows().cell(0, colProjectId), "1001");
    EXPECT_EQ(rows().cell(0, colTakeTime), formatTakeTime(clock->now()));

    sim().setNextReply("yh_qh", gbk("0|号码不可用"));
    desk->takeSpecified(wanted);
    // The release comes before the take, so a refused take leaves the list empty instead of
    // bringing the old row back.
    EXPECT_EQ(rows().count(), 0);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0][0].toString(), QStringLiteral("号码不可用"));
    EXPECT_TRUE(desk->takeEnabled());

    // No workable project or no number: nothing is sent.
    forget();
    desk->takeSpecified("");
    // An ID below 1000 is no workable project, so 999 stops the take before a request is made.
    desk->choice().projectItem = gbk("[999]旧项目");
    desk->takeSpecified(wanted);
    EXPECT_TRUE(sentPaths().empty());
}

TEST_F(ReceiveDesk, AReuseRevivesOnlyTheRowItWasAskedFor) {
    const std::string number = listTaken();
    const RowKey key = rows().keyAt(0);
    rows().setCell(0, colStatus, givenUpStatus());
    rows().setCell(0, colCode, "90417");
    // Moves the time so that the check of the take time below can tell a rewritten cell from an
    // untouched one.
    clock->advance(5s);
    forget();
    // No value means success; a refusal returns the server's text without its leading "0|", as
    // further down.
    EXPECT_EQ(desk->reuse(key), std::nullopt);
    EXPECT_EQ(sentPaths(), std::vector<std::string>{line("yh_qh", number)});
    EXPECT_EQ(rows().cell(0, colStatus), waitingStatus());
    EXPECT_EQ(rows().cell(0, colTakeTime), formatTakeTime(clock->now()));
    EXPECT_EQ(rows().cell(0, colCode), "90417");  // kept until a new SMS arrives

    // The server hands out another number: the row shows it, and writes keyed on the old one drop.
    sim().setNextReply("yh_qh", "1|13800130009");
    // The key still fits because the first reuse got the same number back; this one changes the
    // number and thereby ends the key.
    desk->reuse(key);
    EXPECT_EQ(rows().cell(0, colNumber), "13800130009");
    EXPECT_FALSE(rows().setCell(key, colStatus, "late"));

    sim().setNextReply("yh_qh", gbk("0|号码已被占用"));
    EXPECT_EQ(desk->reuse(rows().keyAt(0)), gbk("号码已被占用"));
    EXPECT_FALSE(desk->reusable(RowKey{}));
}

TEST_F(ReceiveDesk, APollTurnGivesUpMarksOrLeavesItsRow) {
    listTaken();
    // Puts the first row at an age of 301 s, just past the limit of 300, while the two listed
    // after it start at 0.
    clock->advance(301s);
    listTaken();
    rows().setCell(1, colStatus, arrivedStatus());
    listTaken();

    // Older than 300 s: given up, nothing to ask.
    EXPECT_EQ(desk->beginPoll(0, *clock), std::nullopt);
    EXPECT_EQ(rows().cell(0, colStatus), givenUpStatus());
    // Final: left as it is.
    EXPECT_EQ(desk->beginPoll(1, *clock), std::nullopt);
    EXPECT_EQ(rows().cell(1, colStatus), arrivedStatus());
    // Waiting: marked as being read, with its seconds left, and asked about under the chosen project.
    const auto ticket = desk->beginPoll(2, *clock);
    ASSERT_TRUE(ticket.has_value());
    EXPECT_EQ(ticket->projectId, "1001");
    EXPECT_EQ(ticket->key.id, rows().keyAt(2).id);
    EXPECT_EQ(rows().cell(2, colStatus), readingStatus());
    // Taken at the clock's present time, the row has its full 300 s left.
    EXPECT_EQ(rows().secondsLeft(2), 300);
    // Past the end of the list, or under a project below 1000: nothing.
    EXPECT_EQ(desk->beginPoll(3, *clock), std::nullopt);
    desk->choice().projectItem = gbk("[999]旧项目");
    // Back to waiting, so that a turn which wrongly marked the row as being read would show in the
    // last check.
    rows().setCell(2, colStatus, waitingStatus());
    EXPECT_EQ(desk->beginPoll(2, *clock), std::nullopt);
    EXPECT_EQ(rows().cell(2, colStatus), waitingStatus());
}

TEST_F(ReceiveDesk, AnArrivedSmsIsWrittenToItsRowAndReportedOnce) {
    rows().append("13800130001", formatTakeTime(clock->now()), "1001");
    rows().append("13800130002", formatTakeTime(clock->now()), "1002");
    // Both tickets are drawn before an answer is recorded, and the answers then come in reverse
    // order: each must find its row by key, not by turn.
    const auto first = desk->beginPoll(0, *clock), second = desk->beginPoll(1, *clock);
    ASSERT_TRUE(first && second);
    QSignalSpy codes(desk.get(), &Desk::codeArrived), copies(desk.get(), &Desk::copyCode);
    desk->setCopyCodes(true);

    EXPECT_TRUE(desk->recordPoll(*second, arrived("5678")));
    ASSERT_EQ(reports.arrivedSms().size(), 1u);
    const desks::ArrivedSms sms = reports.arrivedSms()[0];
    // Positions are reported counting from 1, so row index 1 becomes 2.
    EXPECT_EQ(sms.position, 2);
    EXPECT_EQ(sms.rowNumber, "2");
    EXPECT_EQ(sms.extra, "x");
    EXPECT_EQ(sms.code, "5678");
    EXPECT_EQ(rows().cell(1, colCode), "5678");
    EXPECT_EQ(rows().cell(1, colSms), gbk("验证码5678"));
    EXPECT_EQ(rows().cell(1, colStatus), arrivedStatus());
    EXPECT_FALSE(rows().secondsLeft(1).has_value());
    desk->recordPoll(*first, arrived("1234"));
    // The project as chosen, or the row's ID when another is chosen now; each code copied once.
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes[0][0].toString(), QStringLiteral("1002"));
    EXPECT_EQ(codes[1][0].toString(), QStringLiteral("[1001]青橙外卖 - {价格}：0.50"));
    // The same code for the same row is reported again but not copied again, so copies stays at 2.
    desk->recordPoll(*first, arrived("1234"));
    EXPECT_EQ(copies.size(), 2);

    // A status reply writes the status only; a row removed meanwhile takes nothing.
    EXPECT_FALSE(desk->recordPoll(*second, PollReply{PollReply::Kind::status, gbk("等待"), {}, {}, {}}));
    EXPECT_EQ(rows().cell(1, colStatus), gbk("等待"));
    EXPECT_EQ(rows().cell(1, colCode), "5678");
    rows().removeAt(0);
    // The second row has moved up to position 0; the key keeps the late code from landing there.
    EXPECT_FALSE(desk->recordPoll(*first, arrived("9999")));
    // The three are 5678, 1234 and the repeated 1234; the code for the removed row adds none.
    EXPECT_EQ(reports.arrivedSms().size(), 3u);
}

TEST_F(ReceiveDesk, ThePollerReportsOnTheWindowThreadAndTypesOnItsOwn) {
    makeDesk(manualClock());
    const std::string number = listTaken();
    desk->startCodePolling();
    ASSERT_TRUE(sim().deliverSms(number, gbk("验证码 731946")));
    // Waits for the typing and not for the cell, because typing is the last step and the checks
    // below need it done.
    ASSERT_TRUE(pump([&] { return reports.typed.load() == 1; }));
    EXPECT_EQ(rows().cell(0, colCode), "731946");
    EXPECT_TRUE(reports.reportedOnWindowThread());
    EXPECT_FALSE(reports.typedOnWindowThread.load());
}

TEST_F(ReceiveDesk, ABatchReleasesTakesUnderItsSettingsAndReportsItsLines) {
    const std::string listed = listTaken();
    desk->choice().setUnfiltered(true);
    desk->choice().filters.operatorCode = "1";
    desk->setBatchCount(3);
    // The replies are used up in order, one per attempt; the empty one in the middle brings no
    // number, so three attempts end in two rows.
    sim().setNextReply("yh_qh", "1|13800130001");
    sim().setNextReply("yh_qh", "");
    sim().setNextReply("yh_qh", "1|13800130002");
    forget();
    QSignalSpy released(desk.get(), &Desk::batchReleased), lines(desk.get(), &Desk::takenLine);
    ASSERT_TRUE(desk->canTakeBatch());
    desk->takeBatch();
    // Taking is switched off within the call itself, before the window thread has handled another
    // event.
    EXPECT_FALSE(desk->takeEnabled());
    ASSERT_TRUE(pump([&] { return !desk->takeRunning() && desk->takeEnabled(); }));

    const auto sent = sentPaths();
    // One release and three takes: the attempt with the empty reply was sent as well.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], line("yh_sf", listed));
    EXPECT_EQ(released.size(), 1);
    ASSERT_EQ(rows().count(), 2);
    EXPECT_EQ(rows().cell(1, colNumber), "13800130002");
    // The third attempt is the second row: serials count rows, beginning at 1 again after the
    // release, while COM numbers count attempts.
    EXPECT_EQ(rows().cell(1, colSerial), "2");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1][0].toString(), QStringLiteral("COM3 13800130002\r\n"));  // lines count attempts
    // The whole batch makes one report with both lines, without the line ends that takenLine
    // carries.
    EXPECT_EQ(reports.lines(), (std::vector<std::vector<std::string>>{{"COM1 13800130001", "COM3 13800130002"}}));
    EXPECT_TRUE(reports.reportedOnWindowThread());
    EXPECT_FALSE(reports.typedOnWindowThread.load());

    desk->setBatchCount(Desk::kMostPerBatch + 1);
    EXPECT_FALSE(desk->canTakeBatch());
}

TEST_F(ReceiveDesk, TheReleaseRoutineEndsAtAStopOnAWorkersThread) {
    listTaken();
    listTaken();
    const auto listed = desk->beginBatchRelease();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(desk->releasing());
    // Both start at the opposite of what is expected, so the checks below fail if the routine
    // never gets to set them.
    std::atomic<bool> finished{false}, whole{true};
    clock = manualClock();
    signedIn.clock = clock;
    forget();
    auto worker = std::make_unique<gui::Worker>(signedIn.platform, *signedIn.clock, [&](gui::WorkerContext& context) {
        desks::WorkerWaits waits(context);
        whole = desk->releaseEach(listed, false, waits);
        finished = true;
    });
    worker->start();
    // One waiting pause means the worker has sent its first line and stands still, so the stop
    // hits a known point: one of two numbers sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock->waiting() == 1; }));
    worker->stop();
    EXPECT_TRUE(finished.load());
    EXPECT_FALSE(whole.load());
    EXPECT_EQ(sentPaths().size(), 1u);
    EXPECT_EQ(rows().count(), 2);  // the routine touches no row
}

}  // namespace
