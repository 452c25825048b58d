// The send tab on real widgets against the in-process simulator over HTTP and its phone-segment
// service over HTTPS; the worker's and handlers' pauses on a fake clock that the tests move.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "core/SendRules.h"
#include "desks/ProjectChooser.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/WindowBusy.h"
#include "reception/ReceivePage.h"
#include "sending/SendDesk.h"
#include "sending/SendPage.h"
#include "support/FakeClock.h"
#include "support/ShownText.h"
#include "support/SignedInFixture.h"
#include "support/TabControls.h"
#include "support/TestSupport.h"

using namespace velquin;
using namespace velquin::sending;
using namespace std::chrono_literals;
using gui::Messages;
using gui::ShownMessage;
using test::FakeClock;

namespace {

namespace fs = std::filesystem;

// Literals and widgets hold Unicode, while the desk, the simulator's state and its replies use GBK
// bytes. Comparisons across that border go through gui::toGbk or gui::fromGbk.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The sign-in part of an expected request path. line() puts the method before it, so the
// parameters passed to line() begin with an ampersand.
const char* const kHead = "username=demo01&password=demo123456";

// Drives a real SendPage in a window while the simulator answers and the tests move time. pump and
// click move the clock for code on the window thread, runCycles steps the polling worker from
// pause to pause, and linesOf reads back the requests that reached the simulator.
class SendTab : public test::SignedInFixture {
protected:
    static void SetUpTestSuite() {
        test::SimulatorSetup options = withSegmentService(simulatorOptions());
        options.smsDelaySeconds = -1;
        options.sendResultDelaySeconds = -1;  // a send is decided only when a test decides it
        startSimulator(options);
    }

    void SetUp() override {
        SignedInFixture::SetUp();
        useSegmentService();
        // The page takes its clock from signedIn when it is built below, so the replacement has to
        // come first.
        signedIn.clock = clock;

        window = mainSizedWindow();
        page = new SendPage(signedIn.platform, *signedIn.clock, window.get());
        placePage(page);
        controls.emplace(page);
        page->setStartValues();  // the worker and the loader are started by each test as it needs them
        window->show();
    }

    void TearDown() override {
        window.reset();  // the page goes first and ends its workers before the widgets they write to
        page = nullptr;
        controls.reset();
        SignedInFixture::TearDown();
    }

    const test::SendTabControls& c() const { return *controls; }

    // Moves the fake clock on in steps while the window thread runs, until condition holds.
    bool pump(const std::function<bool()>& condition, std::chrono::milliseconds step = 100ms) {
        // The condition is tested before the clock moves, so one that already holds costs no fake
        // time. The 30000 ms limit is real time and does not depend on step.
        return QTest::qWaitFor(
            [&] {
                if (condition()) return true;
                clock->advance(step);
                return false;
            },
            30000);
    }

    // A click whose handler waits on the app's clock: the clock moves on while the handler runs.
    void click(QAbstractButton* button) {
        // button->click() returns only when the handler has finished, so nothing after it could
        // move the clock. The timer does it from the event loop that runs while the handler waits,
        // 100 ms per tick.
        QTimer mover;
        QObject::connect(&mover, &QTimer::timeout, &mover, [this] { clock->advance(100ms); });
        mover.start(1);
        button->click();
    }

    void loadFavourites() {
        page->projectChooser().loadFavourites();
        // A filled combo alone is not enough: the loader may still be adding to it or holding the
        // window disabled, and a following click on a disabled window would do nothing.
        ASSERT_TRUE(pump(
            [&] { return c().projects->count() > 0 && !page->projectChooser().loading() && window->isEnabled(); }));
    }

    static QStringList itemsOf(const QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }

    void choose(int index) {
        c().projects->setCurrentIndex(index);
        // Qt emits activated for a choice by the user, not for setCurrentIndex, so the signal is
        // sent by hand to reach the page's handler.
        emit c().projects->activated(index);
    }

    // Lets the worker run n more cycles, ending each of its pauses once it waits in it, until it rests
    // at the start of its wait after the n-th (or until done holds there).
    void runCycles(int n, const std::function<bool()>& done = {}) {
        // The worker asks for one 5000 ms pause per cycle, so counting those in the clock's log
        // counts cycles. The 400 ms pauses before requests are passed over.
        const auto cycles = [&] {
            const auto pauses = clock->pauses();
            return std::count(pauses.begin(), pauses.end(), 5000ms);
        };
        const auto target = cycles() + n;
        const bool ended = QTest::qWaitFor(
            [&] {
                // The log only grows, so its length tells pauses apart. If it still equals
                // m_released, the worker has not yet reached a new pause after the last release,
                // and releasing again would count the same pause twice.
                const std::size_t asked = clock->pauses().size();
                if (clock->waiting() != 1 || asked == m_released) return false;  // not resting in a new pause
                // With n = 1 from a 5000 ms rest: that pause is released, a 400 ms pause may
                // follow and is released too, and the next 5000 ms pause reaches the target and is
                // left standing. When done is given it alone decides and n is not consulted, so
                // such a run is bounded by the 60 s of real time.
                if ((done && done()) || (!done && cycles() >= target)) return true;
                m_released = asked;
                clock->releasePauses();
                return false;
            },
            60000);
        ASSERT_TRUE(ended);
    }

    // Raw paths in the order the simulator recorded them, still percent-encoded, so the tests
    // check the escaping as well as the values.
    std::vector<std::string> linesOf(const std::string& method) const {
        std::vector<std::string> lines;
        for (const auto& r : sim().requests())
            if (r.method == method) lines.push_back(r.rawPath);
        return lines;
    }
    static std::string line(const std::string& method, const std::string& params) {
        return "/" + method + "/" + kHead + params;
    }

    QStringList shown() const {
        QStringList texts;
        for (const auto& m : Messages::shown()) texts << m.text;
        return texts;
    }

    // Takes a number for the selected project through the button.
    std::string takeNumber() {
        // An ordinary take clears the number box first, so a refused take returns an empty string
        // and not the previous number.
        click(c().take);
        return gui::toGbk(c().number->text());
    }

    // With manual pauses, time stands still until a test advances the clock or releases a pause.
    // That makes the number of polls exact and not dependent on the speed of the machine.
    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(LocalDateTime{2026, 3, 14, 9, 30, 0}, FakeClock::Pauses::manual);
    std::unique_ptr<QWidget> window;
    SendPage* page = nullptr;
    std::optional<test::SendTabControls> controls;
    std::size_t m_released = 0;  // the pauses runCycles has ended
};

}  // namespace

// ---- the road of a send --------------------------------------------------------------------------

TEST_F(SendTab, FavouriteTakeSubmitSucceedCopyRelease) {
    // The worker may start this early: without a number and a take time it sends no request.
    page->desk().startResultPolling();
    loadFavourites();
    EXPECT_EQ(linesOf("xiangmu_ysc"), std::vector<std::string>{line("xiangmu_ysc", "&l=1")});
    // Favourites 1021 then 1022 in the reply: the newest first, its send numbers first.
    EXPECT_EQ(itemsOf(c().projects), (QStringList{q("[1022]青橙外卖注册 - {价格}：0.70 - (发短信)"),
                                                  q("[1021]星河出行 - {价格}：0.80 - (发短信)")}));
    EXPECT_EQ(itemsOf(c().sendNumbers), (QStringList{q("10690888"), q("1069012345"), q("1069054321")}));
    EXPECT_EQ(c().projects->currentIndex(), 0);
    EXPECT_EQ(c().sendNumbers->currentText(), q("10690888"));
    // One line per favourite, ended by CR LF, with several send numbers joined by a # sign.
    EXPECT_EQ(page->desk().favouriteNames(),
              gbk("青橙外卖注册(发送号码:10690888)\r\n星河出行(发送号码:1069012345#1069054321)\r\n"));

    // Choosing the two-number project lists only its numbers.
    choose(1);
    EXPECT_EQ(itemsOf(c().sendNumbers), (QStringList{q("1069012345"), q("1069054321")}));
    choose(0);
    EXPECT_EQ(itemsOf(c().sendNumbers), QStringList{q("10690888")});

    // Leftovers planted in both boxes, so that finding them empty afterwards proves the take
    // cleared them.
    c().result->setText(q("上一次的结果"));
    c().content->setPlainText(q("上一次的内容"));
    sim().clearRequests();
    const std::string number = takeNumber();
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(linesOf("yh_qh"), std::vector<std::string>{line("yh_qh", "&id=1022&operator=&region=&card=&loop=1")});
    // The simulator picks the number, so the expected region is looked up in its state and not
    // written out here.
    const std::string region = sim().state().findNumber(number)->region;
    EXPECT_EQ(c().location->text(), q("号码归属地: ") + gui::fromGbk(region));
    EXPECT_TRUE(parseTakeTime(gui::toGbk(c().takeTime->text())).has_value());
    EXPECT_TRUE(c().result->text().isEmpty());
    EXPECT_TRUE(c().content->toPlainText().isEmpty());
    EXPECT_TRUE(c().take->isEnabled());
    EXPECT_TRUE(window->isEnabled());

    // Polled at once, before anything is submitted: waiting, with a letter.
    ASSERT_TRUE(pump([&] { return !linesOf("yh_qm").empty() && !c().status->text().isEmpty(); }));
    EXPECT_EQ(linesOf("yh_qm").front(), line("yh_qm", "&id=1022&phone=" + number));
    EXPECT_EQ(c().status->text(), q("没有收到短信"));
    EXPECT_TRUE(c().result->text().startsWith(q("没有收到短信 [")));

    c().content->setPlainText(q("TD"));
    click(c().submit);
    EXPECT_EQ(linesOf("fdx_tj"),
              std::vector<std::string>{line("fdx_tj", "&id=1022&send=10690888&phone=" + number + "&content=TD")});
    EXPECT_EQ(shown().back(), q("提交成功，卡商将尽快发送，请等待发送结果"));
    EXPECT_TRUE(c().submit->isEnabled());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(c().content->toPlainText(), q("TD"));

    // The spy is attached before the send is decided; attached later, it could miss the single
    // signal.
    QSignalSpy finals(page, &SendPage::sendResultFinal);
    ASSERT_TRUE(sim().decideSend(number, true));
    ASSERT_TRUE(pump([&] { return c().status->text() == q("成功"); }));
    EXPECT_EQ(c().result->text(), q("发送成功：短信已由卡商发往10690888"));
    // One report of the final result, for the desktop notification.
    ASSERT_EQ(finals.size(), 1);
    EXPECT_EQ(finals[0][1].toString(), QString::fromStdString(number));
    EXPECT_EQ(finals[0][2].toString(), q("成功"));
    // Final: never asked again.
    const std::size_t polls = linesOf("yh_qm").size();
    // Thirty seconds of fake time span several 5 s cycles, enough for a worker that still asked to
    // show up in the count.
    const auto until = clock->elapsed() + 30s;
    ASSERT_TRUE(pump([&] { return clock->elapsed() > until; }, 500ms));
    EXPECT_EQ(linesOf("yh_qm").size(), polls);

    c().copyNumber->click();
    EXPECT_EQ(gui::toGbk(QGuiApplication::clipboard()->text()), number);

    // Release: asked first, then every box of the send emptied; the labels keep their text.
    sim().clearRequests();
    // The fixture's answer to questions. Declining must leave the number unreleased, which the
    // empty yh_sf list confirms.
    answer = false;
    c().release->click();
    EXPECT_EQ(Messages::shown().back().text, q("释放号码"));
    EXPECT_TRUE(linesOf("yh_sf").empty());
    answer = true;
    // Filled only so that the release has something to empty in this box.
    c().specified->setText(q("13800130001"));
    c().release->click();
    EXPECT_EQ(linesOf("yh_sf"), std::vector<std::string>{line("yh_sf", "&id=1022&phone=" + number)});
    for (const QLineEdit* box : {c().number, c().specified, c().takeTime, c().status})
        EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(c().content->toPlainText().isEmpty());
    EXPECT_EQ(c().sendNumbers->count(), 0);
    EXPECT_FALSE(c().location->text().isEmpty());
    EXPECT_EQ(c().result->text(), q("发送成功：短信已由卡商发往10690888"));

    // Submitting after a release: the number check comes first, then the send number.
    c().content->setPlainText(q("TD"));
    // The number is valid again, but the release emptied the send-number combo, so the second
    // check is the one that fails.
    c().number->setText(q("13800130001"));
    c().submit->click();
    EXPECT_EQ(shown().back(), q("请选择发送号码"));
}

TEST_F(SendTab, BlacklistActsOnTheReplyAndAFailedSendReadsFailed) {
    loadFavourites();
    page->desk().startResultPolling();
    const std::string number = takeNumber();
    c().content->setPlainText(q("退订 TD"));
    click(c().submit);
    // The simulator leaves sends undecided by itself, so the failure appears once this call makes
    // it.
    ASSERT_TRUE(sim().decideSend(number, false));
    ASSERT_TRUE(pump([&] { return c().status->text() == q("失败"); }));
    EXPECT_EQ(c().result->text(), q("发送失败：卡商未能发出短信，请重新取号"));
    EXPECT_TRUE(c().sms->toPlainText().isEmpty());

    // A refused blacklist shows the server's text and keeps the number.
    sim().setNextReply("yh_lh", gbk("拉黑失败，请稍后"));
    c().blacklist->click();
    EXPECT_EQ(shown().back(), q("拉黑失败，请稍后"));
    EXPECT_EQ(gui::toGbk(c().number->text()), number);
    sim().clearRequests();
    c().blacklist->click();
    EXPECT_EQ(Messages::shown().back().text, q("拉黑号码"));
    EXPECT_EQ(linesOf("yh_lh"), std::vector<std::string>{line("yh_lh", "&id=1022&phone=" + number)});
    EXPECT_TRUE(c().number->text().isEmpty());
    EXPECT_EQ(c().sendNumbers->count(), 0);
}

// ---- the checks ----------------------------------------------------------------------------------

TEST_F(SendTab, SubmitChecksInTheirOrderSendNothing) {
    c().projects->addItem(q("[1022]青橙外卖注册 - {价格}：0.70 - (发短信)"));
    struct Case {
        const char* number;
        const char* send;  // nullptr: the send-number combo empty
        const char* content;
        const char* item;
        const char* message;  // nullptr: no box
    };
    // The rows follow the order of the checks: number, send number, content, project. The second
    // row has everything wrong and must still report the number. The last two pass the visible
    // checks but have no usable project, one a placeholder without an id and one with 999, below
    // the lowest id of 1000; they send nothing and show no box.
    for (const Case& k :
         {Case{"138001", "10690888", "TD", nullptr, "手机号码错"}, Case{"   ", nullptr, "", nullptr, "手机号码错"},
          Case{"13800130001", nullptr, "TD", nullptr, "请选择发送号码"},
          Case{"13800130001", "10690888", "　 ", nullptr, "请输入发送内容"},
          Case{"13800130001", "10690888", "TD", "您未收藏[发短信项目]，可通过关键字或项目ID进行搜索。", nullptr},
          Case{"13800130001", "10690888", "TD", "[999]小 - {价格}：1 - (发短信)", nullptr}}) {
        SCOPED_TRACE(std::string(k.number) + "/" + k.content);
        Messages::shown().clear();
        sim().clearRequests();
        c().number->setText(q(k.number));
        c().sendNumbers->clear();
        if (k.send) c().sendNumbers->addItem(q(k.send));
        c().content->setPlainText(q(k.content));
        c().projects->clear();
        c().projects->addItem(q(k.item ? k.item : "[1022]青橙外卖注册 - {价格}：0.70 - (发短信)"));
        c().submit->click();
        EXPECT_EQ(shown(), k.message ? QStringList{q(k.message)} : QStringList{});
        EXPECT_TRUE(sim().requests().empty());
        EXPECT_TRUE(c().submit->isEnabled());
        EXPECT_TRUE(window->isEnabled());
    }
}

TEST_F(SendTab, SpecifiedTakeNeedsMoreThanSixBytes) {
    c().projects->addItem(q("[1022]青橙外卖注册 - {价格}：0.70 - (发短信)"));
    c().number->setText(q("13800000000"));
    // Spaces are dropped before counting: the third entry is 11 characters long but keeps 6
    // digits, which is still too short, as is the second, which keeps none.
    for (const char* typed : {"138001", "      ", "1 3 8 0 0 1"}) {
        SCOPED_TRACE(typed);
        Messages::shown().clear();
        c().specified->setText(q(typed));
        click(c().takeSpecified);
        EXPECT_EQ(shown(), QStringList{q("指定手机号码错误")});
        EXPECT_TRUE(linesOf("yh_qh").empty());
        EXPECT_TRUE(c().takeSpecified->isEnabled());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(c().number->text(), q("13800000000"));  // kept by the specified take
    }

    // A number the simulator really has, so the take succeeds and the request can be compared in
    // full, with phone as its last parameter.
    const std::string free = sim().state().numbers.front().phone;
    c().specified->setText(gui::fromGbk(free));
    click(c().takeSpecified);
    EXPECT_EQ(linesOf("yh_qh"),
              std::vector<std::string>{line("yh_qh", "&id=1022&operator=&region=&card=&loop=1&phone=" + free)});
    EXPECT_EQ(gui::toGbk(c().number->text()), free);

    // A refusal shows the whole reply, status field included; the number box keeps its content.
    sim().setNextReply("yh_qh", gbk("0|该号码已被其他用户占用"));
    click(c().takeSpecified);
    EXPECT_EQ(shown().back(), q("0|该号码已被其他用户占用"));
    EXPECT_EQ(gui::toGbk(c().number->text()), free);
    // The number box is kept but the take time is not. The worker asks nothing without a take
    // time, so the old number is not polled after the refusal.
    EXPECT_TRUE(c().takeTime->text().isEmpty());
}

TEST_F(SendTab, TakeSendsTheFiltersAndTheLoopValue) {
    c().projects->addItem(q("[1022]青橙外卖注册 - {价格}：0.70 - (发短信)"));
    takeNumber();  // the loop value before any click is "1"
    // Carrier and card are sent as their combo index, the region as its text in percent-encoded
    // UTF-8. Index 0 stands for no filter and is sent as an empty value.
    c().carrier->setCurrentIndex(1);
    c().region->setCurrentIndex(c().region->findText(q("广东")));
    c().card->setCurrentIndex(2);
    c().noFilter->click();
    takeNumber();
    // The second click unticks the box, which brings the loop value back from 2 to 1 in the third
    // request.
    c().noFilter->click();
    c().carrier->setCurrentIndex(0);
    c().region->setCurrentIndex(0);
    c().card->setCurrentIndex(0);
    sim().setNextReply("yh_qh", gbk("0|余额不足"));
    // A refused take has still sent its request, so three lines are expected although only two
    // numbers were given.
    const std::string refused = takeNumber();
    EXPECT_EQ(linesOf("yh_qh"),
              (std::vector<std::string>{line("yh_qh", "&id=1022&operator=&region=&card=&loop=1"),
                                        line("yh_qh", "&id=1022&operator=1&region=%E5%B9%BF%E4%B8%9C&card=2&loop=2"),
                                        line("yh_qh", "&id=1022&operator=&region=&card=&loop=1")}));
    EXPECT_EQ(refused, "");
    EXPECT_EQ(shown(), QStringList{q("0|余额不足")});
    EXPECT_TRUE(c().take->isEnabled());
    EXPECT_TRUE(window->isEnabled());

    // No project of 1000 or more: nothing is sent.
    sim().clearRequests();
    c().projects->clear();
    c().projects->addItem(q("您未收藏[发短信项目]，可通过关键字或项目ID进行搜索。"));
    takeNumber();
    EXPECT_EQ(sim().requestLog(), "");
    EXPECT_TRUE(c().take->isEnabled());
}

TEST_F(SendTab, SearchListsSendProjectsOrThePlaceholderAndKeepsTheSendNumbers) {
    // A mix of ordinary and full-width spaces must count as an empty keyword and send nothing.
    c().keyword->setText(q(" 　 "));
    click(c().search);
    EXPECT_EQ(shown(), QStringList{q("请输入项目ID或关键字")});
    EXPECT_TRUE(sim().requests().empty());

    // The space inside the keyword is dropped: the request below carries the two characters with
    // nothing between them.
    c().keyword->setText(q("星 河"));
    click(c().search);
    EXPECT_EQ(linesOf("liebiao_xm"), std::vector<std::string>{line("liebiao_xm", "&lx=1&ss=%E6%98%9F%E6%B2%B3")});
    // The receive project of the same name is left out.
    EXPECT_EQ(itemsOf(c().projects), QStringList{q("[1021]星河出行 - {价格}：0.80 - (发短信)")});
    EXPECT_EQ(itemsOf(c().sendNumbers), (QStringList{q("1069012345"), q("1069054321")}));
    EXPECT_TRUE(window->isEnabled());

    // No match replaces the project list by the placeholder but leaves the send numbers of the
    // last search, so the two combos no longer belong together.
    c().keyword->setText(q("没有这个项目"));
    click(c().search);
    EXPECT_EQ(itemsOf(c().projects), QStringList{q("您未收藏[发短信项目]，可通过关键字或项目ID进行搜索。")});
    EXPECT_EQ(itemsOf(c().sendNumbers), (QStringList{q("1069012345"), q("1069054321")}));
    EXPECT_TRUE(page->desk().favouriteNames().empty());
    choose(0);  // the placeholder has no display name: nothing changes
    EXPECT_EQ(c().sendNumbers->count(), 2);
}

TEST_F(SendTab, FavouritesPlaceholderKeepsTheSendNumbers) {
    signedIn.account.userName = "amp01";
    signedIn.account.password = "a&b=c#d%";
    // Planted by hand: this account's favourites give just the placeholder, and the load must not
    // empty or replace the send numbers in that case.
    c().sendNumbers->addItem(q("10690000"));
    loadFavourites();
    EXPECT_EQ(itemsOf(c().projects), QStringList{q("您未收藏[发短信项目]，可通过关键字或项目ID进行搜索。")});
    EXPECT_EQ(itemsOf(c().sendNumbers), QStringList{q("10690000")});
}

TEST_F(SendTab, CopySmsOnlyWhenThereIsOne) {
    // A known clipboard text shows the difference: copying an empty SMS leaves it, while copying
    // an empty number overwrites it.
    QGuiApplication::clipboard()->setText(q("保留"));
    c().copySms->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), q("保留"));
    c().copyNumber->click();  // the number even when empty
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    c().sms->setPlainText(q("卡商正在发送"));
    c().copySms->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), q("卡商正在发送"));
}

// ---- the send-result worker ------------------------------------------------------------------------

TEST_F(SendTab, WorkerRules) {
    // Replies are server bytes, hence GBK, while the items and expected texts in the table are
    // UTF-8 and go through q().
    const std::string waiting = gbk("没有收到短信");
    const char* const item1001 = "[1001]甲 - {价格}：1 - (发短信)";
    struct Case {
        const char* what;
        const char* item;
        const char* number;
        bool taken;                        // a take time is written
        std::vector<std::string> replies;  // injected in turn
        std::size_t polls;                 // requests over eight cycles
        const char* status;
        const char* label;  // a prefix
        const char* sms;
    };
    // Replies read flag|number|text. In these rows, flag 1 with a success or failure text is
    // final, and flag 1 with another text fills the SMS box while polling goes on. Flag 0 goes on
    // for the waiting text but stops for the released one. Project ids must be above 1000 for the
    // worker.
    const Case cases[] = {
        {"1000 is never polled", "[1000]边界 - {价格}：1 - (发短信)", "13800130001", true, {}, 0, "", "", ""},
        {"1001 is polled",
         item1001,
         "13800130001",
         true,
         {"0|13800130001|" + waiting},
         8,
         "没有收到短信",
         "没有收到短信 [",
         ""},
        {"no number, no request", item1001, "", true, {}, 0, "", "", ""},
        {"no take time, no request", item1001, "13800130001", false, {}, 0, "", "", ""},
        {"success is final", item1001, "13800130001", true, {gbk("1|13800130001|发送成功")}, 1, "成功", "发送成功", ""},
        {"failure is final",
         item1001,
         "13800130001",
         true,
         {gbk("1|13800130001|发送失败：空号")},
         1,
         "失败",
         "发送失败：空号",
         ""},
        {"a refusal stops after one reply",
         item1001,
         "13800130001",
         true,
         {gbk("0|13800130001|号码已释放")},
         1,
         "号码已释放",
         "号码已释放 [",
         ""},
        {"a message of neither kind goes to the SMS box, polling goes on",
         item1001,
         "13800130001",
         true,
         {gbk("1|13800130001|卡商正在发送"), "0|13800130001|" + waiting, gbk("1|13800130001|成功")},
         3,
         "成功",
         "成功",
         "卡商正在发送"},
        {"an empty reply empties both and polls again",
         item1001,
         "13800130001",
         true,
         {"", gbk("1|13800130001|失败")},
         2,
         "失败",
         "失败",
         ""},
    };
    page->desk().startResultPolling();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        runCycles(0);  // resting between two cycles
        // The boxes are rewritten while the worker rests, so it cannot ask about a mixture of the
        // previous row and this one.
        c().projects->clear();
        c().projects->addItem(q(k.item));
        c().number->setText(q(k.number));
        c().status->clear();
        c().result->clear();
        c().sms->clear();
        // Stamped with the current fake time, so the 300 s limit stays out of the way: eight
        // polled cycles take about 8 × 5.4 = 43 s.
        c().takeTime->setText(k.taken ? gui::fromGbk(formatTakeTime(clock->now())) : QString());
        sim().clearRequests();
        // A row that ends early leaves replies queued. The success row uses one of its nine, and
        // the other eight would otherwise be served to the next row.
        sim().clearNextReplies();
        for (const std::string& reply : k.replies) sim().setNextReply("yh_qm", reply);
        // The last reply stands for every later one.
        for (int i = 0; i < 8 && !k.replies.empty(); ++i) sim().setNextReply("yh_qm", k.replies.back());
        // Eight cycles need at most eight replies, and a row with one reply has queued nine, so
        // the simulator's own answer does not get in.
        runCycles(8);
        EXPECT_EQ(linesOf("yh_qm").size(), k.polls);
        for (const auto& l : linesOf("yh_qm")) EXPECT_EQ(l, line("yh_qm", "&id=1001&phone=13800130001"));
        EXPECT_EQ(c().status->text(), q(k.status));
        EXPECT_EQ(c().result->text().left(q(k.label).size()), q(k.label));
        EXPECT_EQ(c().sms->toPlainText(), q(k.sms));
    }
    // A cycle waits 5 s whether or not it asks; 400 ms more before each request.
    std::size_t requests = 0;
    // The clock's log covers the whole test, so it can be checked once at the end: each 400 ms
    // pause stands for one request.
    for (const auto pause : clock->pauses()) {
        EXPECT_TRUE(pause == 5000ms || pause == 400ms) << pause.count();
        requests += pause == 400ms;
    }
    // The polls column of the table added up, 16 in all; the rows that ask nothing add nothing. A
    // changed or added row has to be reflected here.
    EXPECT_EQ(requests, 8u + 1u + 1u + 1u + 3u + 2u);
}

TEST_F(SendTab, WaitingRepliesChangeTheLetterAndThe300SecondsStopBoth) {
    c().projects->addItem(q("[1022]青橙外卖注册 - {价格}：0.70 - (发短信)"));
    const std::string number = takeNumber();
    ASSERT_FALSE(number.empty());
    const LocalDateTime taken = clock->now();
    sim().clearRequests();
    page->desk().startResultPolling();
    QStringList labels;
    const QString stopped = gui::fromGbk(sendStoppedText());
    // The callback also samples: it is called at each rest of the worker and notes the label when
    // it differs from the last one noted. The run ends when the stop text appears, not after 1000
    // cycles.
    runCycles(1000, [&] {
        const QString label = c().result->text();
        if (!label.isEmpty() && label != stopped && (labels.isEmpty() || labels.back() != label)) labels << label;
        return c().status->text() == stopped;
    });
    EXPECT_EQ(c().result->text(), stopped);
    // Polled about every 5.4 s while the number was 300 s old or younger.
    EXPECT_EQ(linesOf("yh_qm").size(), 56u);
    EXPECT_GT(civilSeconds(clock->now()) - civilSeconds(taken), 300);
    // Two equal letters in a row are noted once, so the list is usually shorter than the 56 polls;
    // 40 leaves room for such repeats.
    EXPECT_GT(labels.size(), 40);  // the letter changes from one poll to the next (mostly)
    for (const QString& label : labels) {
        EXPECT_EQ(label.size(), q("没有收到短信 [x]").size()) << label.toStdString();
        EXPECT_TRUE(label.startsWith(q("没有收到短信 ["))) << label.toStdString();
        EXPECT_TRUE(label.endsWith(QLatin1Char(']')));
    }
    // Stopped: never asked again.
    runCycles(6);
    EXPECT_EQ(linesOf("yh_qm").size(), 56u);
}

TEST_F(SendTab, SpecifiedTakeWithoutAUsableProjectSendsNothingAndGivesTheWindowBack) {
    // Three ways to have no usable project: an empty combo, the placeholder without an id, and an
    // id below 1000.
    for (const char* item :
         {"", "您未收藏[发短信项目]，可通过关键字或项目ID进行搜索。", "[999]低号项目 - {价格}：0.10 - (发短信)"}) {
        SCOPED_TRACE(item);
        c().projects->clear();
        if (*item) c().projects->addItem(q(item));
        c().specified->setText(q("13800130001"));
        click(c().takeSpecified);
        EXPECT_TRUE(linesOf("yh_qh").empty());
        EXPECT_TRUE(Messages::shown().empty());
        EXPECT_TRUE(c().takeSpecified->isEnabled());
        EXPECT_TRUE(window->isEnabled());
        // An enabled window at this moment could still hide a hold that was taken and not given
        // back; the count of holders rules that out.
        EXPECT_EQ(gui::WindowBusy::holders(window.get()), 0);
    }
}

TEST_F(SendTab, AReplyForASendNoLongerShownLeavesTheTabAlone) {
    page->desk().startResultPolling();
    runCycles(0);
    c().projects->addItem(q("[1021]星河出行 - {价格}：0.80 - (发短信)"));
    // The worker's next cycle asks about the number shown and waits on the stalled reply.
    const auto stallNextQuestion = [&] {
        sim().setFault("yh_qm", sim::Fault::stall, 1);
        return QTest::qWaitFor(
            [&] {
                if (sim().stalledReplies() == 1) return true;
                clock->releasePauses();
                return false;
            },
            30000);
    };
    std::string asked = takeNumber();
    // Both ways for a send to leave the tab during a request. The first turn ends with a new
    // number in asked, and the second turn is stalled on that one and then releases it.
    for (const bool release : {false, true}) {
        SCOPED_TRACE(release ? "released meanwhile" : "a new number meanwhile");
        sim().clearRequests();
        ASSERT_TRUE(stallNextQuestion());
        EXPECT_EQ(linesOf("yh_qm"), std::vector<std::string>{line("yh_qm", "&id=1021&phone=" + asked)});
        if (release) {
            click(c().release);
            EXPECT_TRUE(c().number->text().isEmpty());
        } else {
            asked = takeNumber();
            // The new number must differ from the one being asked about, or the late reply would
            // rightly belong to the tab.
            EXPECT_NE(linesOf("yh_qm").front(), line("yh_qm", "&id=1021&phone=" + asked));
        }
        // What the tab shows now; the stale (empty) reply would empty both.
        c().status->setText(gui::fromGbk(waitingStatus()));
        c().result->setText(q("没有收到短信k"));
        sim().clearFaults();
        // The worker is still in its request here, so this returns once the late reply has been
        // dealt with and the worker rests again. Checking earlier would pass without testing
        // anything.
        runCycles(0);
        EXPECT_EQ(c().status->text(), gui::fromGbk(waitingStatus()));
        EXPECT_EQ(c().result->text(), q("没有收到短信k"));
    }
}

TEST_F(SendTab, TheTakeTimeBoxShowsTheSecondsLeftUntilTheStopText) {
    page->desk().startResultPolling();
    runCycles(0);
    c().projects->addItem(q("[1021]星河出行 - {价格}：0.80 - (发短信)"));
    ASSERT_FALSE(takeNumber().empty());
    // The countdown comes from the worker's cycles, so right after the take there is nothing to
    // show yet.
    EXPECT_TRUE(c().takeTime->toolTip().isEmpty());
    clock->advance(5000ms);  // ends the worker's wait, which the take's own wait stood behind
    runCycles(1);
    const auto left = page->desk().number().secondsLeft();
    ASSERT_TRUE(left.has_value());
    EXPECT_LE(*left, 300);
    // A little fake time has gone by since the take, for the clicks and the worker's pauses, so
    // the bounds allow up to ten seconds and not exactly 300.
    EXPECT_GE(*left, 290);
    EXPECT_EQ(c().takeTime->toolTip(), QStringLiteral("剩余 %1 秒").arg(*left));
    clock->advance(std::chrono::seconds(250));
    runCycles(1);
    // At most 300 s were left before the 250 s step, and the cycle takes some more, so fewer than
    // 50 remain. The fallback of 300 makes a missing value fail.
    EXPECT_LT(page->desk().number().secondsLeft().value_or(300), 50);
    // 250 + 60 s is past the limit of 300, so the next check of the number's age writes the stop
    // text and the countdown goes away.
    clock->advance(std::chrono::seconds(60));
    runCycles(1, [&] { return c().status->text() == gui::fromGbk(sendStoppedText()); });
    EXPECT_TRUE(c().takeTime->toolTip().isEmpty());
}

TEST_F(SendTab, ARestartedFavouritesLoadListsEachItemOnce) {
    sim().setFault("xiangmu_ysc", sim::Fault::stall, 1);
    page->projectChooser().loadFavourites();
    ASSERT_TRUE(pump([&] { return sim().stalledReplies() == 1; }));
    page->projectChooser().loadFavourites();  // the refresh button while the first load waits
    // Lifting the stall lets the first run's reply through as well. If that run still filled the
    // combos, the items would be listed twice, which the exact lists below would show.
    sim().clearFaults();
    ASSERT_TRUE(pump([&] { return !page->projectChooser().loading() && c().projects->count() > 0; }));
    EXPECT_EQ(itemsOf(c().projects), (QStringList{q("[1022]青橙外卖注册 - {价格}：0.70 - (发短信)"),
                                                  q("[1021]星河出行 - {价格}：0.80 - (发短信)")}));
    EXPECT_EQ(itemsOf(c().sendNumbers), (QStringList{q("10690888"), q("1069012345"), q("1069054321")}));
    EXPECT_TRUE(window->isEnabled());
}

// ---- the window while loaders run ----------------------------------------------------------------

TEST_F(SendTab, FirstActivationFillsTheRegionCombo) {
    page->firstActivation();
    QComboBox* combo = window->findChild<QComboBox*>(q("组合框_地区1"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 34);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->itemText(0), q("默认"));
    EXPECT_EQ(combo->itemText(1), q("北京"));
    EXPECT_EQ(combo->itemText(10), q("辽宁"));
    // The same name stands at positions 10 and 17, and both entries belong to the expected list. A
    // search by text finds the first; the item data, equal to the index, tells them apart.
    EXPECT_EQ(combo->itemText(17), q("辽宁"));
    EXPECT_EQ(combo->itemText(33), q("香港"));
    for (int i = 0; i < combo->count(); ++i) EXPECT_EQ(combo->itemData(i).toInt(), i);
    EXPECT_EQ(page->desk().choice().loopValue(), "1");
    // A load begun by the activation is waited out here, so the test does not end with it still
    // running.
    ASSERT_TRUE(pump([&] { return !page->projectChooser().loading() && window->isEnabled(); }));
}

TEST_F(SendTab, TheWindowStaysDisabledUntilTheLastLoaderHasEnded) {
    // A second page in the same window, so two loaders hold one window disabled. The window is its
    // parent and deletes it in TearDown.
    auto* receive = new reception::ReceivePage(signedIn.platform, *signedIn.clock, false, nullptr, window.get());
    receive->setStartValues();
    // Whichever loader asks first waits for its reply until the stall is lifted.
    sim().setFault("xiangmu_ysc", sim::Fault::stall, 1);
    receive->projectChooser().loadFavourites();
    page->projectChooser().loadFavourites();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isEnabled(); }, 10000));
    ASSERT_TRUE(pump([&] { return sim().stalledReplies() == 1 && linesOf("xiangmu_ysc").size() == 2; }));
    const QComboBox* receiveProjects = test::ReceiveTabControls(receive).projects;
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiveProjects->count() > 0 || c().projects->count() > 0; }, 10000));
    // One has ended; the other still loads: the window stays disabled.
    QTest::qWait(50);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(gui::WindowBusy::holders(window.get()), 1);

    // A refresh of the one still loading ends that run; the new run takes its hold over.
    if (page->projectChooser().loading()) {
        page->projectChooser().loadFavourites();
    } else {
        receive->projectChooser().loadFavourites();
    }
    // Checked at once, with no events processed in between: the new run must take over the hold of
    // the old one, leaving the count at one, neither zero nor two.
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(gui::WindowBusy::holders(window.get()), 1);
    sim().clearFaults();
    // Both combos must be filled as well, so a load that merely stopped without a result does not
    // count as ended.
    ASSERT_TRUE(pump([&] {
        return !page->projectChooser().loading() && !receive->projectChooser().loading() &&
               receiveProjects->count() > 0 && c().projects->count() > 0;
    }));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(gui::WindowBusy::holders(window.get()), 0);
}

// ---- layout ----------------------------------------------------------------------------------------

TEST_F(SendTab, LayoutNamesTextsAndPlaces) {
    // name is the widget's object name and at its x, y, width and height within its parent. A null
    // text means the text is not compared, unlike an empty one, which must match.
    struct Case {
        const char* name;
        QRect at;
        const char* text;
    };
    for (const Case& k : {Case{"透明标签21", {7, 8, 55, 20}, "收藏项目："},
                          Case{"组合框_发短信_项目列表", {62, 8, 498, 20}, ""},
                          Case{"编辑框3", {577, 6, 96, 20}, ""},
                          Case{"按钮4", {677, 6, 58, 20}, "搜索"},
                          Case{"按钮_发短信刷新", {747, 6, 58, 20}, "刷新"},
                          Case{"选择框_发短信_不过滤", {807, 8, 104, 16}, "不过滤已做号码"},
                          Case{"组合框_运营商1", {62, 31, 90, 22}, "默认"},
                          Case{"组合框_地区1", {220, 31, 76, 22}, "默认"},
                          Case{"组合框_卡型1", {348, 31, 68, 22}, "默认"},
                          Case{"编辑框_发短信_获取号码", {491, 31, 69, 20}, ""},
                          Case{"按钮_发短信_获取号码", {565, 31, 67, 20}, "取号"},
                          Case{"按钮_发短信_复制手机号码", {643, 31, 87, 20}, "复制手机号码"},
                          Case{"按钮_发短信_全部加黑", {736, 31, 68, 20}, "号码加黑"},
                          Case{"按钮_发短信_全部释放", {811, 31, 68, 20}, "释放号码"},
                          Case{"编辑框_发短信_指定", {65, 55, 96, 20}, ""},
                          Case{"按钮_发短信_指定", {163, 55, 72, 20}, "指定取号"},
                          Case{"组合框_发送号码", {298, 54, 598, 20}, ""},
                          Case{"编辑框_发短信_发送内容", {65, 78, 831, 90}, nullptr},
                          Case{"按钮_发短信_提交发短信内容", {7, 96, 56, 72}, "发送短信"},
                          Case{"编辑框_发短信_短信内容", {65, 171, 831, 280}, nullptr},
                          Case{"按钮_发短信_复制短信", {7, 214, 56, 237}, "复制短信"},
                          Case{"透明标签_发短信_号码所属", {183, 408, 341, 24}, ""},
                          Case{"透明标签40", {364, 459, 459, 24}, ""},
                          Case{"编辑框_发短信_取号时间", {65, 482, 286, 20}, ""},
                          Case{"编辑框_发短信_取码状态", {383, 482, 440, 20}, ""}}) {
        SCOPED_TRACE(k.name);
        const auto found = page->findChildren<QWidget*>(q(k.name));
        // Exactly one: a name used twice would make lookups by name ambiguous, and a missing one
        // would leave nothing to compare.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0]->geometry(), k.at);
        if (!k.text) continue;
        EXPECT_EQ(test::shownText(found[0]), q(k.text));
    }
    EXPECT_EQ(itemsOf(c().carrier), (QStringList{q("默认"), q("移动"), q("联通"), q("电信")}));
    EXPECT_EQ(itemsOf(c().card), (QStringList{q("默认"), q("虚拟"), q("实卡")}));
    // These captions are looked up by text, without name or place. They are compared exactly, and
    // one ends in an ASCII colon where the others have the full-width one.
    const QStringList captions{q("手机号码："), q("指定号码："), q("发送号码："), q("发送内容:"),
                               q("短信内容："), q("取号时间："), q("状态：")};
    QStringList labels;
    for (const QLabel* l : page->findChildren<QLabel*>()) labels << l->text();
    for (const QString& caption : captions) EXPECT_TRUE(labels.contains(caption)) << caption.toStdString();
}
