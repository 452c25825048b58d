// The receive tab on real widgets against the in-process simulator over HTTP and its phone-segment
// service over HTTPS; every pause of the workers on a fake clock that the tests move.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "core/ReceiveRules.h"
#include "desks/NumberReports.h"
#include "desks/ProjectChooser.h"
#include "desktop/WindowInput.h"
#include "docking/DockingPage.h"
#include "forwarding/ForwardingPanel.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/RegionCombo.h"
#include "gui/WindowBusy.h"
#include "platform/Database.h"
#include "reception/NumberList.h"
#include "reception/NumberTableModel.h"
#include "reception/ReceiveDesk.h"
#include "reception/ReceivePage.h"
#include "support/FakeClock.h"
#include "support/RecordingInput.h"
#include "support/ShownText.h"
#include "support/SignedInFixture.h"
#include "support/TabControls.h"
#include "support/TestSupport.h"

using namespace velquin;
using namespace velquin::reception;
using namespace std::chrono_literals;
using gui::Messages;
using gui::ShownMessage;
using test::FakeClock;

namespace {

namespace fs = std::filesystem;

using test::RecordingInput;

// The forwarding row's part as a test sees it: the taken numbers typed into window 4242 as the row
// types them, every arrived SMS recorded.
class RecordingReports final : public desks::NumberReports {
public:
    explicit RecordingReports(desktop::WindowInput& input) : m_input(input) {}
    desks::ChatTyping numbersTaken(std::vector<std::string> lines) override {
        return forwarding::typeTakenNumbers(m_input, 4242, std::move(lines));
    }
    desks::ChatTyping codeArrived(const desks::ArrivedSms& sms) override {
        std::lock_guard lock(m_mutex);
        m_arrived.push_back(sms);
        return {};
    }
    void note(const std::string&) override {}
    std::vector<desks::ArrivedSms> arrived() const {
        std::lock_guard lock(m_mutex);
        return m_arrived;
    }

private:
    desktop::WindowInput& m_input;
    mutable std::mutex m_mutex;
    std::vector<desks::ArrivedSms> m_arrived;
};

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class ReceiveTab : public test::SignedInFixture {
protected:
    static void SetUpTestSuite() {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        test::SimulatorSetup options = withSegmentService(simulatorOptions());
        options.smsDelaySeconds = -1;  // an SMS arrives only when a test delivers it
        startSimulator(options);
    }

    void SetUp() override {
        SignedInFixture::SetUp();
        sim().holdSegmentLookups(false);
        sim().clearSegmentLookups();
        useSegmentService();
        signedIn.clock = clock;
        makePage(nullptr);
    }

    void makePage(DatabaseConnection* templates) {
        window = mainSizedWindow();
        page = new ReceivePage(signedIn.platform, *signedIn.clock, false, templates, window.get());
        placePage(page);
        page->desk().setReports(&reports);
        controls.emplace(page);
        page->setStartValues();  // the workers are started by each test as it needs them
        window->show();
    }

    void TearDown() override {
        sim().holdSegmentLookups(false);
        window.reset();  // the page goes first and ends its workers before the widgets they write to
        page = nullptr;
        controls.reset();
        SignedInFixture::TearDown();
    }

    const test::ReceiveTabControls& c() const { return *controls; }
    NumberList& list() const { return *c().list; }
    NumberTableModel& rows() const { return page->desk().rows(); }
    std::string cell(int row, int column) const { return rows().cell(row, column); }
    QAction* command(NumberCommand which) const { return c().menu->actions().at(static_cast<int>(which)); }

    // Moves the fake clock on in steps while the window thread runs, until condition holds.
    bool pump(const std::function<bool()>& condition, std::chrono::milliseconds step = 100ms) {
        return QTest::qWaitFor(
            [&] {
                if (condition()) return true;
                clock->advance(step);
                return false;
            },
            30000);
    }

    // Selects the item whose text starts with prefix, as a user does.
    void choose(const char* prefix) {
        QComboBox* combo = c().projects;
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).startsWith(q(prefix))) {
                combo->setCurrentIndex(i);
                emit combo->activated(i);
                return;
            }
        }
        ADD_FAILURE() << "no item " << prefix;
    }
    void setItems(std::initializer_list<const char*> items) {
        c().projects->clear();
        for (const char* item : items) c().projects->addItem(q(item));
        c().projects->setCurrentIndex(0);
    }

    std::vector<sim::LoggedRequest> requestsOf(const std::string& method) const {
        std::vector<sim::LoggedRequest> found;
        for (const auto& r : sim().requests())
            if (r.method == method) found.push_back(r);
        return found;
    }
    static std::string param(const sim::LoggedRequest& r, const std::string& key) {
        for (const auto& [k, v] : r.params)
            if (k == key) return v;
        return "<absent>";
    }

    // Free pooled numbers of a region (GBK), for rows with a known province.
    std::vector<std::string> poolNumbers(const std::string& region, std::size_t count) {
        std::vector<std::string> found;
        for (const auto& n : sim().state().numbers)
            if (n.region == region && found.size() < count) found.push_back(n.phone);
        return found;
    }
    std::string regionOf(const std::string& phone) {
        const auto state = sim().state();
        const auto* n = state.findNumber(phone);
        return n ? n->region : std::string();
    }

    bool takeButtonsEnabled() const {
        return c().take->isEnabled() && c().takeSpecified->isEnabled() && c().releaseAll->isEnabled() &&
               c().blacklistAll->isEnabled();
    }
    bool takeButtonsDisabled() const {
        return !c().take->isEnabled() && !c().takeSpecified->isEnabled() && !c().releaseAll->isEnabled() &&
               !c().blacklistAll->isEnabled();
    }

    // A click whose handler waits on the app's clock: the clock moves on while the handler runs.
    void clickWhileTimeMoves(QAbstractButton* button) {
        QTimer mover;
        QObject::connect(&mover, &QTimer::timeout, &mover, [this] { clock->advance(100ms); });
        mover.start(1);
        button->click();
    }

    // A batch through the button, run to its end.
    void takeBatch(const char* count) {
        c().count->setText(q(count));
        c().take->click();
        ASSERT_TRUE(pump([&] { return !page->desk().takeRunning() && takeButtonsEnabled(); }));
    }

    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(LocalDateTime{2026, 3, 14, 9, 30, 0}, FakeClock::Pauses::manual);
    RecordingInput input;
    RecordingReports reports{input};
    std::unique_ptr<QWidget> window;
    ReceivePage* page = nullptr;
    std::optional<test::ReceiveTabControls> controls;
};

}  // namespace

// ---- the road of a code ------------------------------------------------------------------------

TEST_F(ReceiveTab, FavouriteTakeProvincesCodesGiveUpCopyReuseRelease) {
    page->desk().startCodePolling();
    page->desk().startLocationLookup();
    page->projectChooser().loadFavourites();
    ASSERT_TRUE(pump([&] { return c().projects->count() > 0 && window->isEnabled(); }));
    // Newest favourite first; the send projects are left out.
    QStringList items;
    for (int i = 0; i < c().projects->count(); ++i) items << c().projects->itemText(i).section(QLatin1Char(']'), 0, 0);
    EXPECT_EQ(items, (QStringList{q("[1011"), q("[1006"), q("[1003"), q("[1002"), q("[1001")}));
    choose("[1001]");
    EXPECT_EQ(c().projects->currentText(), q("[1001]青橙外卖 - {价格}：0.50"));

    c().count->setText(q("3"));
    c().take->click();
    EXPECT_TRUE(takeButtonsDisabled());
    c().take->click();  // disabled: no second batch
    ASSERT_TRUE(pump([&] { return !page->desk().takeRunning() && takeButtonsEnabled(); }));
    EXPECT_EQ(requestsOf("yh_qh").size(), 3u);
    ASSERT_EQ(rows().count(), 3);

    std::vector<std::string> numbers;
    for (int row = 0; row < 3; ++row) {
        numbers.push_back(cell(row, colNumber));
        EXPECT_EQ(cell(row, colSerial), std::to_string(row + 1));
        EXPECT_EQ(cell(row, colProjectId), "1001");
        EXPECT_TRUE(parseTakeTime(cell(row, colTakeTime)).has_value());
    }
    ASSERT_TRUE(pump([&] {
        for (int row = 0; row < 3; ++row)
            if (cell(row, colLocation).empty()) return false;
        return true;
    }));
    for (int row = 0; row < 3; ++row) EXPECT_EQ(cell(row, colLocation), regionOf(numbers[row])) << row;

    // The taken numbers went to the captured window, one Enter after each, one more at the end.
    std::vector<RecordingInput::Call> typed;
    for (int i = 0; i < 3; ++i) {
        typed.push_back({4242, "COM" + std::to_string(i + 1) + " " + numbers[i] + "\r\n"});
        typed.push_back({4242, {}, 13, 4, 1});
    }
    typed.push_back({4242, {}, 13, 0, 0});
    EXPECT_EQ(input.calls(), typed);

    QSignalSpy arrivals(page, &ReceivePage::codeArrived);
    const std::string sms1 = gbk("【青橙外卖】您的验证码是 731946，5分钟内有效。");
    const std::string sms2 = gbk("【青橙外卖】验证码 5520，请勿告诉他人。");
    ASSERT_TRUE(sim().deliverSms(numbers[0], sms1));
    ASSERT_TRUE(sim().deliverSms(numbers[1], sms2));
    ASSERT_TRUE(pump([&] {
        return cell(0, colStatus) == arrivedStatus() && cell(1, colStatus) == arrivedStatus() &&
               reports.arrived().size() == 2;
    }));
    EXPECT_EQ(cell(0, colCode), "731946");
    EXPECT_EQ(cell(0, colSms), sms1);
    EXPECT_EQ(cell(1, colCode), "5520");
    EXPECT_EQ(cell(1, colSms), sms2);
    auto arrived = reports.arrived();
    ASSERT_EQ(arrived.size(), 2u);
    if (arrived[0].position != 1) std::swap(arrived[0], arrived[1]);
    EXPECT_EQ(arrived[0].position, 1);
    EXPECT_EQ(arrived[0].rowNumber, "1");
    EXPECT_EQ(arrived[0].extra, numbers[0]);
    EXPECT_EQ(arrived[0].code, "731946");
    EXPECT_EQ(arrived[1].sms, sms2);
    // One report per arrived code, for the desktop notification.
    ASSERT_EQ(arrivals.size(), 2);
    QStringList codes;
    for (const auto& report : arrivals) {
        EXPECT_EQ(report[0].toString(), c().projects->currentText());
        codes << report[2].toString();
    }
    codes.sort();
    EXPECT_EQ(codes, (QStringList{q("5520"), q("731946")}));

    // The third never gets one: given up once more than 300 s old, and never asked for again.
    ASSERT_TRUE(pump([&] { return cell(2, colStatus) == givenUpStatus(); }, 1000ms));
    const auto age = numberAgeSeconds(cell(2, colTakeTime), clock->now());
    ASSERT_TRUE(age.has_value());
    EXPECT_GT(*age, 300);
    EXPECT_EQ(cell(2, colCode), "");

    list().selectRow(0);
    emit list().doubleClicked(rows().index(0, colNumber));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), q("731946"));
    list().selectRow(1);
    command(NumberCommand::copySms)->trigger();
    EXPECT_EQ(gui::toGbk(QGuiApplication::clipboard()->text()), sms2);

    // Reuse the given-up number: waiting again from a fresh take time, polled again.
    list().selectRow(2);
    clock->advance(1000ms);
    const std::string before = cell(2, colTakeTime);
    command(NumberCommand::reuse)->trigger();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(cell(2, colNumber), numbers[2]);
    EXPECT_EQ(cell(2, colStatus), waitingStatus());
    EXPECT_NE(cell(2, colTakeTime), before);
    ASSERT_TRUE(sim().deliverSms(numbers[2], gbk("code 8080")));
    ASSERT_TRUE(pump([&] { return cell(2, colCode) == "8080"; }));
    EXPECT_EQ(arrivals.size(), 3);

    sim().clearRequests();
    clickWhileTimeMoves(c().releaseAll);
    EXPECT_EQ(rows().count(), 0);
    const auto released = requestsOf("yh_sf");
    ASSERT_EQ(released.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(param(released[i], "phone"), numbers[i]);
        EXPECT_EQ(param(released[i], "id"), "1001");
    }
    EXPECT_TRUE(takeButtonsEnabled());
}

// ---- polling ------------------------------------------------------------------------------------

TEST_F(ReceiveTab, PolledAtAges299And300GivenUpAt301) {
    struct Case {
        int age;
        bool polled;
    };
    for (const Case& k : {Case{299, true}, Case{300, true}, Case{301, false}}) {
        SCOPED_TRACE(k.age);
        TearDown();
        sim().reset();
        clock = std::make_shared<FakeClock>(LocalDateTime{2026, 3, 14, 9, 30, 0}, FakeClock::Pauses::manual);
        SetUp();
        setItems({"[1001]青橙外卖 - {价格}：0.50"});
        const std::string number = poolNumbers(gbk("广东"), 1).at(0);
        c().specified->setText(gui::fromGbk(number));
        clickWhileTimeMoves(c().takeSpecified);
        ASSERT_EQ(rows().count(), 1);
        clock->advance(std::chrono::seconds(k.age));
        sim().clearRequests();

        page->desk().startCodePolling();
        if (k.polled) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return clock->waiting() == 1 && !clock->pauses().empty(); }));
            EXPECT_EQ(clock->pauses().back(), 400ms);
            EXPECT_EQ(cell(0, colStatus), readingStatus());
            clock->releasePauses();
            ASSERT_TRUE(QTest::qWaitFor([&] { return clock->waiting() == 1 && clock->pauses().size() == 2; }));
            EXPECT_EQ(cell(0, colStatus), waitingStatus());
            ASSERT_EQ(requestsOf("yh_qm").size(), 1u);
            EXPECT_EQ(param(requestsOf("yh_qm")[0], "phone"), number);
            clock->releasePauses();
            ASSERT_TRUE(QTest::qWaitFor([&] { return clock->waiting() == 1 && clock->pauses().size() == 3; }));
            EXPECT_EQ(clock->pauses(), (std::vector<std::chrono::milliseconds>{400ms, 100ms, 5000ms}));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return clock->waiting() == 1 && !clock->pauses().empty(); }));
            EXPECT_EQ(cell(0, colStatus), givenUpStatus());
            EXPECT_EQ(clock->pauses(), std::vector<std::chrono::milliseconds>{100ms});
            EXPECT_TRUE(requestsOf("yh_qm").empty());
        }
    }
}

TEST_F(ReceiveTab, ArrivedCodesGoOntoTheClipboardOncePerNumberOnlyWhenAsked) {
    EXPECT_FALSE(c().copyCodes->isChecked());  // off unless configured
    setItems({"[1001]青橙外卖 - {价格}：0.50"});
    page->desk().startCodePolling();
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        c().copyCodes->setChecked(copy);
        const std::string number = poolNumbers(gbk("广东"), copy ? 2 : 1).back();
        c().specified->setText(gui::fromGbk(number));
        clickWhileTimeMoves(c().takeSpecified);  // releases the row of the round before
        ASSERT_EQ(rows().count(), 1);
        QGuiApplication::clipboard()->setText(q("之前的"));
        QSignalSpy arrivals(page, &ReceivePage::codeArrived);
        ASSERT_TRUE(sim().deliverSms(number, gbk("【青橙外卖】验证码 4817。")));
        ASSERT_TRUE(pump([&] { return cell(0, colCode) == "4817"; }));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), copy ? q("4817") : q("之前的"));
        ASSERT_EQ(arrivals.size(), 1);
        EXPECT_EQ(arrivals[0][3].toBool(), copy);
        // The same code read again on a later pass is not copied again.
        QGuiApplication::clipboard()->setText(q("用户复制的"));
        rows().setCell(0, colStatus, waitingStatus());
        ASSERT_TRUE(pump([&] { return cell(0, colStatus) == arrivedStatus(); }));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), q("用户复制的"));
    }
}

TEST_F(ReceiveTab, AWaitingNumberShowsItsSecondsLeftUntilItIsGivenUp) {
    setItems({"[1001]青橙外卖 - {价格}：0.50"});
    c().specified->setText(gui::fromGbk(poolNumbers(gbk("广东"), 1).at(0)));
    clickWhileTimeMoves(c().takeSpecified);
    ASSERT_EQ(rows().count(), 1);
    const auto tip = [&] { return rows().data(rows().index(0, colStatus), Qt::ToolTipRole).toString(); };
    EXPECT_TRUE(tip().isEmpty());
    page->desk().startCodePolling();
    ASSERT_TRUE(pump([&] { return !tip().isEmpty(); }));
    const auto left = rows().secondsLeft(0);
    ASSERT_TRUE(left.has_value());
    EXPECT_GE(*left, 295);
    EXPECT_LE(*left, 300);
    EXPECT_EQ(tip(), QStringLiteral("剩余 %1 秒").arg(*left));
    clock->advance(std::chrono::seconds(200));
    ASSERT_TRUE(pump([&] { return rows().secondsLeft(0).value_or(300) < 100; }));
    ASSERT_TRUE(pump([&] { return cell(0, colStatus) == givenUpStatus(); }, 1000ms));
    EXPECT_TRUE(tip().isEmpty());
    EXPECT_FALSE(rows().secondsLeft(0).has_value());
}

TEST_F(ReceiveTab, PollsUnderTheProjectSelectedAtThatMoment) {
    setItems({"[1001]青橙外卖 - {价格}：0.50", "[1002]星河出行 - {价格}：0.60",
              "您未收藏[短信项目]，可通过关键字或项目ID进行搜索。"});
    rows().append("13800130001", formatTakeTime(clock->now()), "1001");
    sim().setNextReply("yh_qm", "0|13800130001|" + gbk("没有收到短信"));
    c().projects->setCurrentIndex(1);
    page->desk().startCodePolling();
    ASSERT_TRUE(pump([&] { return requestsOf("yh_qm").size() == 1; }));
    EXPECT_EQ(param(requestsOf("yh_qm")[0], "id"), "1002");

    // The placeholder stops polling and aging altogether.
    c().projects->setCurrentIndex(2);
    clock->advance(400s);
    sim().clearRequests();
    ASSERT_TRUE(pump([&] { return clock->elapsed() > 420s; }, 500ms));
    EXPECT_TRUE(requestsOf("yh_qm").empty());
    EXPECT_EQ(cell(0, colStatus), waitingStatus());
}

TEST_F(ReceiveTab, ReplyTablesAtTheRow) {
    struct Case {
        const char* reply;  // UTF-8
        std::string status, code, sms;
        bool forwarded;
    };
    const std::vector<Case> cases{
        {"", "", "", "", false},
        {"1|13800130001", gbk("1|13800130001"), "", "", false},
        {"0|13800130001|没有收到短信，请稍后", gbk("没有收到短信，请稍后"), "", "", false},
        {"0|13800130001|号码已释放", gbk("号码已释放"), "", "", false},
        {"1|13800130001|【星河】[1069] 验证码 445566", arrivedStatus(), "1069", gbk("【星河】[1069] 验证码 445566"),
         true},
        {"1|13800130001|没有数字的短信", arrivedStatus(), "", gbk("没有数字的短信"), true},
    };
    setItems({"[1001]青橙外卖 - {价格}：0.50"});
    page->desk().startCodePolling();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reply);
        const std::size_t before = reports.arrived().size();
        rows().removeAll();
        rows().append("13800130001", formatTakeTime(clock->now()), "1001");
        sim().clearRequests();
        sim().setNextReply("yh_qm", gbk(k.reply));
        // Done with the row once the poller rests after it: the hand-over to forwarding comes before.
        ASSERT_TRUE(pump([&] {
            return requestsOf("yh_qm").size() == 1 && cell(0, colStatus) != readingStatus() && clock->waiting() == 1;
        }));
        EXPECT_EQ(cell(0, colStatus), k.status);
        EXPECT_EQ(cell(0, colCode), k.code);
        EXPECT_EQ(cell(0, colSms), k.sms);
        EXPECT_EQ(reports.arrived().size(), before + (k.forwarded ? 1 : 0));
    }
}

TEST_F(ReceiveTab, AReplyForARemovedRowNeverLandsInAnother) {
    setItems({"[1001]青橙外卖 - {价格}：0.50"});
    rows().append("13800130001", formatTakeTime(clock->now()), "1001");
    rows().append("13800130002", formatTakeTime(clock->now()), "1001");
    sim().setNextReply("yh_qm", gbk("1|13800130001|验证码 654321"));
    page->desk().startCodePolling();
    // Held in the pause before its request, the poller has the first row in hand.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock->waiting() == 1 && cell(0, colStatus) == readingStatus(); }));
    list().selectRow(0);
    command(NumberCommand::release)->trigger();
    ASSERT_EQ(rows().count(), 1);
    clock->releasePauses();
    ASSERT_TRUE(pump([&] { return requestsOf("yh_qm").size() >= 2; }));
    EXPECT_EQ(cell(0, colNumber), "13800130002");
    EXPECT_EQ(cell(0, colCode), "");
    EXPECT_TRUE(reports.arrived().empty());
}

TEST_F(ReceiveTab, AProvinceForARemovedRowIsDropped) {
    const std::string guangdong = poolNumbers(gbk("广东"), 1).at(0);
    const std::string shanghai = poolNumbers(gbk("上海"), 1).at(0);
    rows().append(guangdong, formatTakeTime(clock->now()), "1001");
    rows().append(shanghai, formatTakeTime(clock->now()), "1001");
    sim().holdSegmentLookups(true);
    page->desk().startLocationLookup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim().heldSegmentLookups() == 1; }));
    rows().removeAt(0);
    sim().holdSegmentLookups(false);
    ASSERT_TRUE(pump([&] { return !cell(0, colLocation).empty(); }));
    EXPECT_EQ(cell(0, colNumber), shanghai);
    EXPECT_EQ(cell(0, colLocation), gbk("上海"));
    EXPECT_EQ(sim().segmentLookups(), (std::vector<std::string>{guangdong, shanghai}));
}

TEST_F(ReceiveTab, UnknownProvinceWhenTheServiceHasNone) {
    signedIn.deployment.segmentHost = "127.0.0.1:1";  // nothing listens
    rows().append("13800130001", formatTakeTime(clock->now()), "1001");
    page->desk().startLocationLookup();
    ASSERT_TRUE(pump([&] { return !cell(0, colLocation).empty(); }));
    EXPECT_EQ(cell(0, colLocation), gbk("未知"));
}

// ---- taking -------------------------------------------------------------------------------------

TEST_F(ReceiveTab, ProjectIdRulesForTakingAndTheMenu) {
    struct Case {
        const char* item;
        bool takes;
        bool menu;
    };
    for (const Case& k : {Case{"[999]旧项目", false, false}, Case{"[1000]边界项目", true, false},
                          Case{"[1001]青橙外卖 - {价格}：0.50", true, true}, Case{"", false, false}}) {
        SCOPED_TRACE(k.item);
        sim().clearRequests();
        setItems({k.item});
        takeBatch("1");
        EXPECT_EQ(requestsOf("yh_qh").size(), k.takes ? 1u : 0u);
        emit list().customContextMenuRequested(QPoint(5, 5));
        EXPECT_EQ(c().menu->isVisible(), k.menu);
        c().menu->hide();
    }
    QStringList items;
    for (const QAction* a : c().menu->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{q("复制手机号码(&A)"), q("复制验证码(&B)"), q("复制全部手机号码(&D)"),
                                  q("复制短信内容(&C)"), q("再次使用号码"), q("释放号码"), q("拉黑号码")}));
}

TEST_F(ReceiveTab, BatchUrlCarriesTheFilters) {
    setItems({"[1001]青橙外卖 - {价格}：0.50"});
    takeBatch("1");
    auto taken = requestsOf("yh_qh");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_NE(taken[0].rawPath.find("&operator=&region=&card=&loop=1"), std::string::npos) << taken[0].rawPath;

    c().carrier->setCurrentIndex(1);  // 移动
    c().region->setCurrentText(q("广东"));
    c().card->setCurrentIndex(2);  // 实卡
    c().noFilter->click();
    sim().clearRequests();
    takeBatch("1");
    taken = requestsOf("yh_qh");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(param(taken[0], "operator"), "1");
    EXPECT_EQ(param(taken[0], "region"), gbk("广东"));
    EXPECT_EQ(param(taken[0], "card"), "2");
    EXPECT_EQ(param(taken[0], "loop"), "2");
    ASSERT_EQ(rows().count(), 1);
    EXPECT_EQ(regionOf(cell(0, colNumber)), gbk("广东"));
}

TEST_F(ReceiveTab, CountRules) {
    setItems({"[1001]青橙外卖 - {价格}：0.50"});
    takeBatch("2");
    ASSERT_EQ(rows().count(), 2);

    sim().clearRequests();
    c().count->setText(q("17"));
    c().take->click();
    EXPECT_EQ(Messages::shown().back().text, q("一次最多只能取16个号码"));
    EXPECT_FALSE(page->desk().takeRunning());
    EXPECT_TRUE(takeButtonsEnabled());
    EXPECT_EQ(rows().count(), 2);
    EXPECT_TRUE(sim().requests().empty());

    takeBatch("0");  // releases what is listed, takes nothing
    EXPECT_EQ(rows().count(), 0);
    EXPECT_EQ(requestsOf("yh_sf").size(), 2u);
    EXPECT_TRUE(requestsOf("yh_qh").empty());

    takeBatch("16");
    EXPECT_EQ(rows().count(), 16);
    EXPECT_EQ(cell(15, colSerial), "16");
}

TEST_F(ReceiveTab, FirstFailureIsShownLaterOnesAreSilent) {
    setItems({"[1001]青橙外卖 - {价格}：0.50"});
    sim().setNextReply("yh_qh", gbk("0|余额不足，请充值0|"));
    takeBatch("3");
    EXPECT_EQ(rows().count(), 0);
    EXPECT_EQ(requestsOf("yh_qh").size(), 1u);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, q("余额不足，请充值"));

    Messages::shown().clear();
    sim().clearRequests();
    const std::size_t typedBefore = input.calls().size();
    sim().setNextReply("yh_qh", "1|13800130001");
    sim().setNextReply("yh_qh", "");
    sim().setNextReply("yh_qh", gbk("0|余额不足"));
    sim().setNextReply("yh_qh", "1|13800130002");
    takeBatch("4");
    EXPECT_TRUE(Messages::shown().empty());
    ASSERT_EQ(rows().count(), 2);
    EXPECT_EQ(cell(1, colNumber), "13800130002");
    // The line numbers count attempts.
    const auto all = input.calls();
    const std::vector<RecordingInput::Call> calls(all.begin() + static_cast<std::ptrdiff_t>(typedBefore), all.end());
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].text, "COM1 13800130001\r\n");
    EXPECT_EQ(calls[2].text, "COM4 13800130002\r\n");
    EXPECT_TRUE(c().takenBuffer->toPlainText().contains(q("COM4 13800130002")));
}

TEST_F(ReceiveTab, SpecifiedNumberTake) {
    setItems({"[1001]青橙外卖 - {价格}：0.50"});
    const std::string number = poolNumbers(gbk("上海"), 1).at(0);
    c().specified->setText(gui::fromGbk(number));
    clickWhileTimeMoves(c().takeSpecified);
    ASSERT_EQ(rows().count(), 1);
    EXPECT_EQ(cell(0, colNumber), number);
    EXPECT_EQ(c().specified->text(), gui::fromGbk(number));
    EXPECT_TRUE(takeButtonsEnabled());
    EXPECT_EQ(param(requestsOf("yh_qh").at(0), "phone"), number);

    sim().setNextReply("yh_qh", gbk("0|号码不可用"));
    clickWhileTimeMoves(c().takeSpecified);
    EXPECT_EQ(rows().count(), 0);  // the list was released first
    EXPECT_EQ(Messages::shown().back().text, q("号码不可用"));
    EXPECT_TRUE(takeButtonsEnabled());
    EXPECT_TRUE(input.calls().empty());
}

// ---- commands on numbers ------------------------------------------------------------------------

TEST_F(ReceiveTab, CopyAllSkipsEmptyNumbersAndLeavesTheClipboardForAnEmptyList) {
    QGuiApplication::clipboard()->setText(q("保留"));
    command(NumberCommand::copyAllNumbers)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), q("保留"));
    rows().append("13800130001", "", "1001");
    rows().append("", "", "1001");
    rows().append("13800130002", "", "1001");
    command(NumberCommand::copyAllNumbers)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), q("13800130001\r\n13800130002\r\n"));
}

TEST_F(ReceiveTab, CopyCommandsNeedAProjectAbove1000DoubleClickDoesNot) {
    rows().append("13800130001", "", "1001");
    rows().setCell(0, colCode, "4321");
    list().selectRow(0);
    QGuiApplication::clipboard()->setText(q("保留"));
    setItems({"[1000]边界项目"});
    command(NumberCommand::copyNumber)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), q("保留"));
    emit list().doubleClicked(rows().index(0, 0));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), q("4321"));
    setItems({"[1001]青橙外卖"});
    command(NumberCommand::copyNumber)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), q("13800130001"));
    rows().setCell(0, colCode, "");
    emit list().doubleClicked(rows().index(0, 0));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), q("13800130001"));
    list().clearSelection();
    command(NumberCommand::copyCode)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

TEST_F(ReceiveTab, TheBatchReleasesEveryListedNumberWhileOneIsReleasedMeanwhile) {
    setItems({"[1001]青橙外卖 - {价格}：0.50"});
    takeBatch("3");
    const std::vector<std::string> listed{cell(0, colNumber), cell(1, colNumber), cell(2, colNumber)};
    sim().clearRequests();
    c().count->setText(q("1"));
    c().take->click();
    // The batch waits after its first release; the user releases the last row meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsOf("yh_sf").size() == 1 && clock->waiting() == 1; }, 10000));
    list().selectRow(2);
    command(NumberCommand::release)->trigger();
    ASSERT_EQ(rows().count(), 2);
    ASSERT_TRUE(pump([&] { return !page->desk().takeRunning() && takeButtonsEnabled(); }));

    const std::string head = "/yh_sf/username=demo01&password=demo123456&id=1001&phone=";
    std::vector<std::string> lines;
    for (const auto& r : requestsOf("yh_sf")) lines.push_back(r.rawPath);
    EXPECT_EQ(lines,
              (std::vector<std::string>{head + listed[0], head + listed[2], head + listed[1], head + listed[2]}));
}

TEST_F(ReceiveTab, BlacklistAllAsksAndShowsTheReleaseText) {
    setItems({"[1001]青橙外卖 - {价格}：0.50"});
    takeBatch("2");
    sim().clearRequests();
    answer = false;
    clickWhileTimeMoves(c().blacklistAll);
    EXPECT_EQ(Messages::shown().back().text, q("拉黑号码"));
    EXPECT_TRUE(Messages::shown().back().question);
    EXPECT_EQ(rows().count(), 2);
    EXPECT_TRUE(sim().requests().empty());

    answer = true;
    QString during;
    QTimer::singleShot(0, window.get(), [&] { during = c().progress->text(); });
    clickWhileTimeMoves(c().blacklistAll);
    EXPECT_EQ(during, q("正在释放当前列表手机号码中请稍候.."));
    EXPECT_EQ(c().progress->text(), QString());
    EXPECT_EQ(rows().count(), 0);
    EXPECT_EQ(requestsOf("yh_lh").size(), 2u);
    EXPECT_TRUE(takeButtonsEnabled());
}

TEST_F(ReceiveTab, ReleaseOneAndReuseKeepTheirRow) {
    setItems({"[1001]青橙外卖 - {价格}：0.50"});
    takeBatch("3");
    const std::string second = cell(1, colNumber);
    list().selectRow(1);
    answer = false;
    command(NumberCommand::release)->trigger();
    EXPECT_EQ(rows().count(), 3);
    answer = true;
    command(NumberCommand::release)->trigger();
    ASSERT_EQ(rows().count(), 2);
    EXPECT_EQ(cell(0, colSerial), "1");
    EXPECT_EQ(cell(1, colSerial), "3");
    EXPECT_EQ(requestsOf("yh_sf").back().rawPath, "/yh_sf/username=demo01&password=demo123456&id=1001&phone=" + second);

    list().selectRow(1);
    const std::string third = cell(1, colNumber);
    command(NumberCommand::blacklist)->trigger();
    ASSERT_EQ(rows().count(), 1);
    EXPECT_EQ(requestsOf("yh_lh").back().rawPath, "/yh_lh/username=demo01&password=demo123456&id=1001&phone=" + third);

    // A reuse keeps the code and the SMS of the row until a new SMS arrives.
    const std::string first = cell(0, colNumber);
    rows().setCell(0, colCode, "90417");
    rows().setCell(0, colSms, gbk("验证码：90417"));
    list().selectRow(0);
    command(NumberCommand::reuse)->trigger();
    EXPECT_EQ(requestsOf("yh_qh").back().rawPath, "/yh_qh/username=demo01&password=demo123456&id=1001&phone=" + first);
    EXPECT_EQ(cell(0, colNumber), first);
    EXPECT_TRUE(isWaitingStatus(cell(0, colStatus)));
    EXPECT_EQ(cell(0, colCode), "90417");
    EXPECT_EQ(cell(0, colSms), gbk("验证码：90417"));

    // A refused reuse shows the server's text and changes nothing.
    list().selectRow(0);
    const std::string status = cell(0, colStatus);
    sim().setNextReply("yh_qh", gbk("0|号码已被占用"));
    command(NumberCommand::reuse)->trigger();
    EXPECT_EQ(Messages::shown().back().text, q("号码已被占用"));
    EXPECT_EQ(cell(0, colStatus), status);
    EXPECT_TRUE(window->isEnabled());
}

// ---- project choice -----------------------------------------------------------------------------

TEST_F(ReceiveTab, SearchListsReceiveProjectsOrThePlaceholder) {
    c().keyword->setText(q(" 　 "));
    clickWhileTimeMoves(c().search);
    EXPECT_EQ(Messages::shown().back().text, q("请输入项目ID或关键字"));

    c().keyword->setText(q("星河"));
    clickWhileTimeMoves(c().search);
    ASSERT_EQ(c().projects->count(), 1);  // the send project of the same name is left out
    EXPECT_EQ(c().projects->currentText(), q("[1002]星河出行 - {价格}：0.60"));
    EXPECT_TRUE(window->isEnabled());

    c().keyword->setText(q("没有这个项目"));
    clickWhileTimeMoves(c().search);
    ASSERT_EQ(c().projects->count(), 1);
    EXPECT_EQ(c().projects->currentText(), q("未搜索到相关项目"));

    // Return in the search box searches as the button does.
    c().keyword->setText(q("星河"));
    QTimer mover;
    QObject::connect(&mover, &QTimer::timeout, &mover, [this] { clock->advance(100ms); });
    mover.start(1);
    QTest::keyClick(c().keyword, Qt::Key_Return);
    EXPECT_EQ(c().projects->currentText(), q("[1002]星河出行 - {价格}：0.60"));
}

TEST_F(ReceiveTab, FavouritesPlaceholderWhenNoneIsAReceiveProject) {
    signedIn.account.userName = "amp01";
    signedIn.account.password = "a&b=c#d%";
    page->projectChooser().loadFavourites();
    ASSERT_TRUE(pump([&] { return c().projects->count() > 0 && window->isEnabled(); }));
    EXPECT_EQ(c().projects->count(), 1);
    EXPECT_EQ(c().projects->currentText(), q("您未收藏[短信项目]，可通过关键字或项目ID进行搜索。"));
}

TEST_F(ReceiveTab, ADockingLoadEndingUnderAFavouritesLoadLeavesTheWindowHeld) {
    auto* docking = new docking::DockingPage(signedIn.platform, window.get());
    docking->hide();
    sim().setFault("xiangmu_ysc", sim::Fault::stall, 1);
    page->projectChooser().loadFavourites();
    ASSERT_TRUE(pump([&] { return sim().stalledReplies() == 1; }));
    EXPECT_FALSE(window->isEnabled());

    docking->loadList();  // its own hold begins and ends while the favourites still load
    EXPECT_FALSE(requestsOf("yh_zs_lb").empty());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(gui::WindowBusy::holders(window.get()), 1);

    sim().clearFaults();
    // The stalled load fails: the combo keeps what it had (nothing here).
    ASSERT_TRUE(pump([&] { return !page->projectChooser().loading(); }));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(gui::WindowBusy::holders(window.get()), 0);
}

TEST_F(ReceiveTab, TemplateOfTheChosenProject) {
    const char* port = std::getenv("VELQUIN_TEST_DB_PORT");
    if (!port) GTEST_SKIP() << "no test database (./dev test starts one)";
    DatabaseAccount account;
    account.host = "127.0.0.1";
    account.port = std::atoi(port);
    account.user = std::getenv("VELQUIN_TEST_DB_USER");
    account.password = std::getenv("VELQUIN_TEST_DB_PASSWORD");
    account.database = "ch";
    auto connection = DatabaseConnection::open(account);
    ASSERT_NE(connection, nullptr);
    makePage(connection.get());
    setItems({"[1002]星河出行 - {价格}：0.60", "[1010]双行项目 - {价格}：0.50", "[1009]空模板项目 - {价格}：0.50",
              "[424242]没有的项目", "您未收藏[短信项目]，可通过关键字或项目ID进行搜索。", "未搜索到相关项目"});
    struct Case {
        const char* item;
        const char* shown;
    };
    for (const Case& k :
         {Case{"[1002]", "【星河出行】验证码：90417，用于登录，如非本人操作请忽略。"},
          Case{"[424242]", "【星河出行】验证码：90417，用于登录，如非本人操作请忽略。"},
          Case{"您未收藏", "【星河出行】验证码：90417，用于登录，如非本人操作请忽略。"},
          Case{"未搜索到", "【星河出行】验证码：90417，用于登录，如非本人操作请忽略。"},
          Case{"[1010]", "【双行项目】第二条模板，验证码 222222。"}, Case{"[1009]", "没有获取到内容"}}) {
        SCOPED_TRACE(k.item);
        choose(k.item);
        EXPECT_EQ(c().templateBox->toPlainText(), q(k.shown));
    }
}

TEST_F(ReceiveTab, TemplateWithoutAConnectionKeepsTheBox) {
    c().templateBox->setPlainText(q("之前的内容"));
    setItems({"[1002]星河出行 - {价格}：0.60"});
    choose("[1002]");
    EXPECT_EQ(c().templateBox->toPlainText(), q("之前的内容"));
}

TEST_F(ReceiveTab, LayoutNamesTextsAndPlaces) {
    struct Case {
        const char* name;
        QRect at;
        const char* text;
    };
    const QWidget* frame = page;
    for (const Case& k : {Case{"组合框_取号_项目列表", {63, 11, 313, 20}, ""},
                          Case{"编辑框1", {392, 11, 80, 24}, ""},
                          Case{"按钮", {489, 11, 54, 24}, "搜索"},
                          Case{"按钮_取号刷新", {545, 11, 54, 24}, "刷新"},
                          Case{"编辑框2", {696, 8, 207, 64}, ""},
                          Case{"组合框_运营商", {63, 48, 96, 22}, "默认"},
                          Case{"组合框_地区", {224, 48, 96, 22}, "默认"},
                          Case{"组合框_卡型", {374, 48, 96, 22}, "默认"},
                          Case{"编辑框_取号_获取数量", {64, 83, 48, 24}, "1"},
                          Case{"透明标签3", {120, 78, 96, 35}, "同时获取最大限16"},
                          Case{"按钮_取号_获取号码", {223, 83, 80, 24}, "获取号码"},
                          Case{"按钮_取号全部释放", {307, 83, 80, 24}, "释放号码"},
                          Case{"按钮_取号_全部加黑", {391, 83, 80, 24}, "加黑号码"},
                          Case{"编辑框_取号_指定", {551, 83, 104, 24}, ""},
                          Case{"按钮_取号_指定", {663, 83, 80, 24}, "指定取号"},
                          Case{"选择框_取号_不过滤", {787, 80, 104, 32}, "不过滤已做号码"},
                          Case{"透明标签8", {-8, 110, 992, 16}, nullptr},
                          Case{"超级列表框_取码_列表框", {0, 129, 920, 224}, nullptr},
                          Case{"透明标签_取号_状态提示", {336, 243, 336, 20}, ""},
                          Case{"编辑框6", {480, 187, 280, 136}, ""},
                          Case{"标签_读取1", {296, 256, 367, 24}, "正在读取数据...."},
                          Case{"透明标签15", {0, 11, 62, 20}, "收藏项目："},
                          Case{"透明标签20", {478, 83, 70, 24}, "指定号码："},
                          Case{"透明标签1", {630, 8, 64, 20}, "项目信息："}}) {
        SCOPED_TRACE(k.name);
        const auto found = frame->findChildren<QWidget*>(q(k.name));
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0]->geometry(), k.at);
        if (!k.text) continue;
        EXPECT_EQ(test::shownText(found[0]), q(k.text));
    }
    EXPECT_TRUE(frame->findChild<QWidget*>(q("编辑框6"))->isHidden());
    EXPECT_TRUE(frame->findChild<QWidget*>(q("标签_读取1"))->isHidden());
    EXPECT_TRUE(c().progress->text().isEmpty());
    EXPECT_TRUE(c().progress->parentWidget()
                    ->findChild<QLabel*>(q("透明标签8"))
                    ->text()
                    .contains(q("---右击下面列表可实现更多功能---")));
    QStringList titles;
    for (int col = 0; col < kNumberColumns; ++col) titles << rows().headerData(col, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{q("序号"), q("手机号码"), q("归属地"), q("验证码"), q("状态"), q("短信内容"),
                                   QString(), QString()}));
    std::vector<int> widths;
    for (int col = 0; col < kNumberColumns; ++col) widths.push_back(list().columnWidth(col));
    EXPECT_EQ(widths, (std::vector<int>{50, 120, 80, 100, 260, 280, 0, 0}));
    QStringList carriers;
    for (int i = 0; i < c().carrier->count(); ++i) carriers << c().carrier->itemText(i);
    EXPECT_EQ(carriers, (QStringList{q("默认"), q("移动"), q("联通"), q("电信")}));
}
