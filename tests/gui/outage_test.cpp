// The server gone and back: the simulator program is stopped, so that every exchange is refused, and
// started again on the same ports. A failed exchange is not a reply: no number the server still holds
// leaves the list, no favourites load empties the project choice, and the status bar says it once.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "base/Text.h"
#include "core/PlatformApi.h"
#include "core/ServerContact.h"
#include "desks/NumberCommands.h"
#include "desks/NumberReports.h"
#include "desks/ProjectChooser.h"
#include "gui/Gbk.h"
#include "mainwindow/StatusParts.h"
#include "reception/ReceiveDesk.h"
#include "reception/ReceivePage.h"
#include "sending/SendPage.h"
#include "support/ClockPump.h"
#include "support/FakeClock.h"
#include "support/SignedInFixture.h"
#include "support/TabControls.h"

namespace velquin {
namespace {

using namespace std::chrono_literals;
using reception::colNumber;

// Keeps the note lines and answers the other two reports with an empty ChatTyping. The lock lets a
// note arrive from another thread while the test reads, and notes() returns a copy so that the
// caller holds no reference into the guarded list.
class Notes final : public desks::NumberReports {
public:
    desks::ChatTyping numbersTaken(std::vector<std::string>) override { return {}; }
    desks::ChatTyping codeArrived(const desks::ArrivedSms&) override { return {}; }
    void note(const std::string& line) override {
        std::lock_guard lock(m_mutex);
        m_notes.push_back(line);
    }
    std::vector<std::string> notes() const {
        std::lock_guard lock(m_mutex);
        return m_notes;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_notes;
};

// Builds the exact request path for one number of project 1001; the release (yh_sf) and the take
// of a specified number (yh_qh) share this form.
std::string line(const char* method, const std::string& phone) {
    return std::string("/") + method + "/username=demo01&password=demo123456&id=1001&phone=" + phone;
}

class Outage : public test::SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        signedIn.clock = clock;
    }
    void TearDown() override {
        // A test that stops halfway leaves the simulator down, so it is started again before the
        // base class tears down.
        if (down) restart();
        SignedInFixture::TearDown();
    }
    void stopServer() {
        sim().stop();
        down = true;
    }
    void restart() {
        std::string error;
        // A failed ASSERT leaves just this function, not the calling test. In that case down stays
        // true, and TearDown tries the restart once more.
        ASSERT_TRUE(sim().restart(&error)) << error;
        down = false;
    }
    // Waits through the fake clock, so that work which sleeps on it can move forward while the
    // condition is tested.
    bool pump(const std::function<bool()>& condition) { return test::pumpUntil(*clock, condition); }
    std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
    bool down = false;
};

// ---- the take: its release step first ----------------------------------------------------------------

struct TakeCase {
    const char* name;
    // Starts the take; returns once it has ended.
    std::function<void(reception::ReceiveDesk&, const std::function<bool(const std::function<bool()>&)>&)> take;
    std::function<std::string()> takeLine;  // the take's request line once the server is back
};

const std::string kSpecified = "13900000000";

const TakeCase kTakes[] = {
    {"batch",
     [](reception::ReceiveDesk& desk, const auto& pump) {
         // The batch take goes on after this call returns, so the case pumps until the take has
         // ended and the button is enabled again. The specified take needs no such wait, which is
         // why its case ignores the pump.
         desk.takeBatch();
         ASSERT_TRUE(pump([&] { return !desk.takeRunning() && desk.takeEnabled(); }));
     },
     [] { return std::string("/yh_qh/username=demo01&password=demo123456&id=1001&operator=&region=&card=&loop=1"); }},
    {"specified", [](reception::ReceiveDesk& desk, const auto&) { desk.takeSpecified(kSpecified); },
     [] { return line("yh_qh", kSpecified); }},
};

// gtest finds this function through the type's namespace and prints the case by name; without it
// the parameter would be shown as raw bytes.
void PrintTo(const TakeCase& c, std::ostream* os) {
    *os << c.name;
}

class OutageTake : public Outage, public ::testing::WithParamInterface<TakeCase> {};

// Runs the same take twice, first with the server gone and then with it back. A take begins by
// releasing the listed numbers, so when those releases fail the rows must stay and no new number
// may be requested.
TEST_P(OutageTake, KeepsEveryNumberTheServerNeverReleasedAndTakesNothing) {
    reception::ReceiveDesk desk(signedIn.platform, *clock, nullptr);
    Notes notes;
    desk.setReports(&notes);
    desk.choice().projectItem = gbk("[1001]青橙外卖 - {价格}：0.50");
    desk.choice().filters.loop = "1";
    desk.setBatchCount(1);
    std::vector<std::string> listed;
    for (int i = 0; i < 2; ++i) {
        ApiClient client;
        // The numbers are taken through the platform and appended by hand, so the server really
        // holds them and the desk lists them before the take under test begins.
        const TakeReply take = signedIn.platform.takeNumber(client, "1001", {});
        ASSERT_EQ(take.kind, TakeReply::Kind::taken);
        desk.rows().append(take.number, formatTakeTime(clock->now()), "1001");
        listed.push_back(take.number);
    }
    // The lambda passes the fixture's protected pump() on to the case functions, which are not
    // members.
    const auto pumpFor = [this](const std::function<bool()>& c) { return pump(c); };

    stopServer();
    GetParam().take(desk, pumpFor);
    ASSERT_EQ(desk.rows().count(), 2);
    EXPECT_EQ(desk.rows().cell(0, colNumber), listed[0]);
    EXPECT_EQ(desk.rows().cell(1, colNumber), listed[1]);
    EXPECT_TRUE(desk.takeEnabled());
    EXPECT_FALSE(desk.releasing());
    // Two releases failed, yet a single note is expected: it is written per take, not per number.
    EXPECT_EQ(notes.notes(), std::vector<std::string>{desks::unreleasedNote()});
    EXPECT_TRUE(messages().isEmpty());

    // Back again: the same take releases both (whatever the fresh server answers) and goes on.
    restart();
    GetParam().take(desk, pumpFor);
    // The whole list is compared, so the order counts: both releases must be sent before the take,
    // and nothing else may be sent.
    const std::vector<std::string> expected{line("yh_sf", listed[0]), line("yh_sf", listed[1]), GetParam().takeLine()};
    EXPECT_EQ(sentPaths(), expected);
    // Both old rows gone: what the take listed is numbered from 1 again.
    ASSERT_LE(desk.rows().count(), 1);
    // The fresh server may or may not hand out a number, so an empty list is accepted too. A
    // listed row must have serial 1, which shows that numbering restarted.
    if (desk.rows().count() == 1) {
        EXPECT_EQ(desk.rows().cell(0, reception::colSerial), "1");
    }
    // The count is still the one note from the outage, so the second, answered take added none.
    EXPECT_EQ(notes.notes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Outage, OutageTake, ::testing::ValuesIn(kTakes),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- the refresh of either tab's favourites ------------------------------------------------------------

struct RefreshCase {
    // Hides the differences between the two tabs behind functions, so one test body serves both:
    // how to build the page, where its controls are, and how it reports a failed load.
    const char* name;
    std::function<QWidget*(Outage&, test::SignedInAccount&, Clock&, QWidget*, Notes&)> makePage;
    std::function<desks::ProjectChooser&(QWidget*)> chooser;
    std::function<QComboBox*(QWidget*)> projects;
    std::function<QPushButton*(QWidget*)> refresh;
    // What the tab says about the failed load.
    std::function<std::vector<std::string>(QWidget*, const Notes&)> said;
    const char* loadLine;
};

const RefreshCase kRefreshes[] = {
    {"receive",
     [](Outage&, test::SignedInAccount& s, Clock& clock, QWidget* window, Notes& notes) -> QWidget* {
         auto* page = new reception::ReceivePage(s.platform, clock, false, nullptr, window);
         // The receive tab reports through its desk, so the notes object has to be attached before
         // the first refresh.
         page->desk().setReports(&notes);
         return page;
     },
     [](QWidget* p) -> desks::ProjectChooser& { return static_cast<reception::ReceivePage*>(p)->projectChooser(); },
     [](QWidget* p) { return test::ReceiveTabControls(p).projects; },
     [](QWidget* p) { return test::ReceiveTabControls(p).refresh; },
     [](QWidget*, const Notes& notes) { return notes.notes(); }, "/xiangmu_ysc/username=demo01&password=demo123456"},
    {"send",
     [](Outage&, test::SignedInAccount& s, Clock& clock, QWidget* window, Notes&) -> QWidget* {
         return new sending::SendPage(s.platform, clock, window);
     },
     [](QWidget* p) -> desks::ProjectChooser& { return static_cast<sending::SendPage*>(p)->projectChooser(); },
     [](QWidget* p) { return test::SendTabControls(p).projects; },
     [](QWidget* p) { return test::SendTabControls(p).refresh; },
     [](QWidget* p, const Notes&) {
         const QString text = p->findChild<QLabel*>(QStringLiteral("透明标签40"))->text();
         // The send tab shows its note in a label, without a line ending and as Qt text.
         // Converting it to GBK and adding the line ending makes it comparable with the receive
         // tab's note. An empty label gives an empty list, so silence is not mistaken for a blank
         // note.
         return text.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{gui::toGbk(text) + "\r\n"};
     },
     "/xiangmu_ysc/username=demo01&password=demo123456&l=1"},
};

void PrintTo(const RefreshCase& c, std::ostream* os) {
    *os << c.name;
}

class OutageRefresh : public Outage, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(OutageRefresh, KeepsTheChosenProjectAndSaysTheFavouritesWereNotLoaded) {
    const RefreshCase& tab = GetParam();
    auto window = mainSizedWindow();
    Notes notes;
    QWidget* page = tab.makePage(*this, signedIn, *clock, window.get(), notes);
    placePage(page);
    window->show();
    QComboBox* projects = tab.projects(page);
    // A click just starts the load. The refresh counts as finished when the chooser is no longer
    // loading and the window accepts input again.
    const auto refreshed = [&] {
        tab.refresh(page)->click();
        return pump([&] { return !tab.chooser(page).loading() && window->isEnabled(); });
    };
    ASSERT_TRUE(refreshed());
    ASSERT_GT(projects->count(), 1);
    // The last entry is chosen because an answered refresh puts the combo back to index 0. A
    // choice that survives the outage can therefore not be confused with a reset one.
    projects->setCurrentIndex(projects->count() - 1);
    const QString chosen = projects->currentText();
    QStringList items;
    for (int i = 0; i < projects->count(); ++i) items << projects->itemText(i);

    stopServer();
    ASSERT_TRUE(refreshed());
    QStringList kept;
    for (int i = 0; i < projects->count(); ++i) kept << projects->itemText(i);
    EXPECT_EQ(kept, items);
    EXPECT_EQ(projects->currentText(), chosen);
    EXPECT_EQ(tab.said(page, notes), std::vector<std::string>{desks::favouritesUnloadedNote()});
    EXPECT_TRUE(messages().isEmpty());

    restart();
    // Earlier requests are dropped from the record, so the comparison below sees nothing but this
    // refresh.
    forget();
    ASSERT_TRUE(refreshed());
    EXPECT_EQ(sentPaths(), std::vector<std::string>{tab.loadLine});
    EXPECT_EQ(projects->currentIndex(), 0);  // a reply fills the combo as it always did
}

INSTANTIATE_TEST_SUITE_P(Outage, OutageRefresh, ::testing::ValuesIn(kRefreshes),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- the status bar ------------------------------------------------------------------------------------

TEST_F(Outage, TheStatusBarSaysOnceThatTheServerDoesNotAnswerUntilItDoes) {
    mainwindow::StatusParts bar;
    bar.watchContact(signedIn.platform.contact(), *clock);
    auto* part = bar.findChild<QLabel*>(QStringLiteral("状态条1_服务器"));
    ASSERT_NE(part, nullptr);
    // Each call uses a new client, so no connection from before the outage is carried over into
    // the next exchange.
    const auto balance = [this] {
        ApiClient client;
        return signedIn.platform.balance(client);
    };
    EXPECT_TRUE(balance());  // 09:30:00 on the fake clock
    QCoreApplication::processEvents();
    EXPECT_EQ(part->text(), QString());

    // The clock moves on before the server stops, so the failure happens at 09:31:15. The tooltip
    // must still say 09:30:00, which tells the last answer apart from the first failure.
    clock->advance(75s);
    stopServer();
    EXPECT_FALSE(balance());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !part->text().isEmpty(); }, 5000));
    EXPECT_EQ(part->text(), QStringLiteral("服务器无响应"));
    EXPECT_EQ(part->toolTip(), QStringLiteral("最后一次应答：2026-03-14 09:30:00"));
    clock->advance(30s);
    EXPECT_FALSE(balance());
    // The second failure should change nothing, so there is no condition to wait for; delivering
    // pending events gives a wrong update its chance to show.
    QCoreApplication::processEvents();
    EXPECT_EQ(part->toolTip(), QStringLiteral("最后一次应答：2026-03-14 09:30:00"));
    EXPECT_TRUE(messages().isEmpty());

    restart();
    EXPECT_TRUE(balance());
    ASSERT_TRUE(QTest::qWaitFor([&] { return part->text().isEmpty(); }, 5000));
    EXPECT_EQ(part->toolTip(), QString());
    // The start at 09:30:00 plus 75 and 30 seconds gives 09:31:45, so the answer after the restart
    // has replaced the earlier time.
    EXPECT_EQ(signedIn.platform.contact().state().lastReply, (LocalDateTime{2026, 3, 14, 9, 31, 45}));
}

}  // namespace
}  // namespace velquin
