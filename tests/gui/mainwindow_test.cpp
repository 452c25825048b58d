/*
 * Drives the main window with real Qt events against a simulated server and checks its visible
 * texts, the pages and dialogs it requests, the links it opens, its balance polling and its
 * closing. The fixture supplies a signed-in account, a fake clock and hooks that record opened
 * links and exit codes, so each test sets replies or hooks, opens a window and then clicks or lets
 * the balance worker run on. That worker runs alongside the test: it sends a request, then blocks
 * in a pause on the fake clock until the test releases it. Tests therefore wait for the worker to
 * rest before they read the request log or the status bar.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "app/ProductPages.h"
#include "app/Services.h"
#include "core/Config.h"
#include "core/SmsTemplates.h"
#include "demo/ClippingCheck.h"
#include "desktop/Links.h"
#include "desktop/Process.h"
#include "gui/Messages.h"
#include "gui/Page.h"
#include "mainwindow/BalanceRefreshWorker.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/StatusParts.h"
#include "notices/ApiDocWindow.h"
#include "platform/Database.h"
#include "support/FakeClock.h"
#include "support/ModalCloser.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace velquin::mainwindow;
using namespace velquin::notices;
using namespace std::chrono_literals;
using gui::Messages;
using gui::ShownMessage;
using test::FakeClock;

namespace {

// Waiting spins the Qt event loop, so updates posted to the window's thread arrive meanwhile.
// After 10 seconds without success it returns false, which is why callers assert on the result
// instead of ignoring it.
bool waitUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 10000);
}

// Everything a test wants to vary, such as the clock, the link hook or the next server reply, has
// to be set before the action that uses it. The three recording members start empty for each test,
// since gtest builds a new fixture object every time.
class MainWindowTest : public test::SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        // This is the reply the test gives to a question box: false cancels and true confirms.
        // Starting from false means that closing a window is refused unless a test chooses
        // otherwise.
        answer = false;
        // With manual pauses a thread that sleeps on this clock stays blocked until
        // releasePauses(), so the test decides when the next balance request goes out. The fixed
        // start time is what the tooltip about the last reply is compared with.
        clock = std::make_shared<FakeClock>(LocalDateTime{2026, 3, 14, 9, 30, 0}, FakeClock::Pauses::manual);
        signedIn.account.balance = "128.50";
        signedIn.account.withdrawable = "36.20";
        signedIn.account.serviceQq = "800012345";
        signedIn.deployment.forumUrl = "https://forum.example.org/bbs";
        signedIn.clock = clock;
        // Returning true tells the caller that some program took the link. Tests for a machine
        // without one install their own hook that returns false.
        desktop::Links::setOpenHook([this](const QString& url) {
            opened.push_back(url);
            return true;
        });
        // Recording the code instead of ending the process lets the test go on after a confirmed
        // close and check what was asked for.
        desktop::Process::setExitHook([this](int code) { exitCodes.push_back(code); });
    }
    // Both hooks are static and their lambdas hold this fixture's address, so they must be emptied
    // before the fixture is destroyed. Otherwise a later test could call into a dead object.
    void TearDown() override {
        SignedInFixture::TearDown();
        desktop::Links::setOpenHook({});
        desktop::Process::setExitHook({});
    }

    // The shell with empty pages, or with the product's pages and windows.
    std::unique_ptr<MainWindow> openWindow(QWidget* login = nullptr, bool productPages = false) {
        // The window gets references to the platform and the clock, so both must outlive it; a
        // test that wants another clock must replace signedIn.clock before this call. With an
        // empty page list the tabs still exist, only without the product's content.
        auto window = std::make_unique<MainWindow>(
            signedIn.platform, *signedIn.clock,
            productPages ? app::productPages({signedIn.platform, *signedIn.clock}) : PageList{}, login);
        app::connectShellDialogs(*window, {signedIn.platform, signedIn.account, *signedIn.clock});
        window->show();
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns a pointer. A timeout therefore marks the test as failed but
        // still hands back the window.
        EXPECT_TRUE(waitUntil([&] { return window->firstActivationDone(); }));
        return window;
    }

    std::size_t balanceRequests() const {
        const auto log = sim().requests();
        return static_cast<std::size_t>(
            std::count_if(log.begin(), log.end(), [](const sim::LoggedRequest& r) { return r.method == "yh_gx"; }));
    }

    // Waits until the balance worker has sent `requests` requests and sits in the pause after them.
    bool balanceWorkerResting(std::size_t requests) const {
        // The pause count must match exactly: right after a release it still has the old value, so
        // asking for one more keeps the wait from ending before the next pass is done. The waiting
        // count shows that a thread is blocked at this moment. Only then is the request log
        // compared, when the worker can no longer add to it.
        return waitUntil([&] { return clock->pauses().size() == requests && clock->waiting() == 1; }) &&
               balanceRequests() == requests;
    }

    std::shared_ptr<FakeClock> clock;
    std::vector<QString> opened;
    std::vector<int> exitCodes;
};

// The indexes follow the bar from left to right: 0 is the user, 1 the balance, 2 the withdrawable
// amount, 3 the version and 4 the customer-service number.
QString part(const MainWindow& w, int index) {
    return w.statusParts()->part(index);
}

}  // namespace

TEST_F(MainWindowTest, StatusBarAtFirstActivationThenFollowsBalanceReplies) {
    // The reply has to be queued before the window opens, because the worker sends its first
    // request before its first pause.
    sim().setNextReply("yh_gx", "0");  // the first refresh changes nothing, so the sign-in values stay
    auto w = openWindow();
    ASSERT_TRUE(balanceWorkerResting(1));
    EXPECT_EQ(part(*w, 0), QStringLiteral("用户:demo01"));
    EXPECT_EQ(part(*w, 1), QStringLiteral("余额:128.50"));
    EXPECT_EQ(part(*w, 2), QStringLiteral("可提现:36.20"));
    EXPECT_EQ(part(*w, 3), QStringLiteral("版本:8.16"));
    EXPECT_EQ(part(*w, 4), QStringLiteral("客服QQ:800012345"));

    // The worker is resting, so the newest entry in the log is its balance request and nothing can
    // be appended while it is examined.
    const auto request = sim().requests().back();
    EXPECT_EQ(request.port, sim().ports().user);
    EXPECT_EQ(request.rawPath, "/yh_gx/username=demo01&password=demo123456");

    struct Case {
        std::string reply;
        QString balance;
        QString withdrawable;
    };
    // The rows build on each other, so their order matters. The second row leaves 7.5 and 1.25
    // behind, and the two rows after it expect exactly those values because their replies must
    // change nothing.
    const std::vector<Case> cases{
        {"3|4|5", QStringLiteral("余额:3"), QStringLiteral("可提现:4")},  // a third field is ignored
        {"7.5|1.25", QStringLiteral("余额:7.5"), QStringLiteral("可提现:1.25")},
        {"0", QStringLiteral("余额:7.5"), QStringLiteral("可提现:1.25")},     // one field: unchanged
        {"", QStringLiteral("余额:7.5"), QStringLiteral("可提现:1.25")},      // no answer: unchanged
        {"", QStringLiteral("余额:128.50"), QStringLiteral("可提现:36.20")},  // the simulator's own reply
    };
    // One request was already sent before the loop. The count is raised before each check, so the
    // five cases wait for requests 2 to 6.
    std::size_t requests = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // The last row is recognised by its address, since its reply text is empty just like that
        // of the row before it. Nothing is queued for it, so the simulator answers by itself with
        // 128.50 and 36.20. The loop variable has to stay a reference for this comparison to work.
        if (&c != &cases.back()) sim().setNextReply("yh_gx", c.reply);
        clock->releasePauses();
        ASSERT_TRUE(balanceWorkerResting(++requests));
        EXPECT_EQ(part(*w, 1), c.balance);
        EXPECT_EQ(part(*w, 2), c.withdrawable);
        EXPECT_EQ(part(*w, 0), QStringLiteral("用户:demo01"));
    }
    for (const auto pause : clock->pauses()) {
        EXPECT_GE(pause, 7000ms);
        EXPECT_LE(pause, 19000ms);
    }
}

TEST_F(MainWindowTest, AStatusPartSaysOnceWhileRequestsGetNoReplyAndTheBalanceRefreshGoesOn) {
    auto w = openWindow();
    ASSERT_TRUE(balanceWorkerResting(1));  // answered at 09:30:00
    // The label is looked up by its object name, so renaming it in the status bar breaks this test
    // at the null check below.
    const auto* server = w->statusParts()->findChild<QLabel*>(QStringLiteral("状态条1_服务器"));
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->text().isEmpty());

    // A refused request on a kept connection is sent once more on a new one: count passes, not requests.
    const auto rested = [&](std::size_t passes) {
        // This is balanceWorkerResting without the comparison of requests, because a refused pass
        // may log a different number of them.
        return waitUntil([&] { return clock->pauses().size() == passes && clock->waiting() == 1; });
    };
    // The fault stays in force until clearFaults(), so it covers the second and the third pass,
    // unlike a reply queued for one request.
    sim().setFault("yh_gx", "refuse");
    clock->releasePauses();
    ASSERT_TRUE(rested(2));
    ASSERT_TRUE(waitUntil([&] { return !server->text().isEmpty(); }));
    EXPECT_EQ(server->text(), QStringLiteral("服务器无响应"));
    // The first tooltip is kept to show that the second failed pass leaves it alone: it names the
    // last answer, not the last attempt.
    const QString tip = server->toolTip();
    EXPECT_EQ(tip, QStringLiteral("最后一次应答：2026-03-14 09:30:00"));
    clock->releasePauses();
    ASSERT_TRUE(rested(3));
    // There is no change to wait for here, so pending events are delivered once. An unwanted
    // update would then reach the label before it is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(server->text(), QStringLiteral("服务器无响应"));
    EXPECT_EQ(server->toolTip(), tip);
    EXPECT_EQ(part(*w, 1), QStringLiteral("余额:128.50"));  // unchanged, as for any refresh without a reply

    sim().clearFaults();
    // The count is taken while the worker is blocked, so the answered pass that follows must add
    // exactly one request to it.
    const std::size_t sent = balanceRequests();
    clock->releasePauses();
    ASSERT_TRUE(rested(4));
    EXPECT_EQ(balanceRequests(), sent + 1);
    ASSERT_TRUE(waitUntil([&] { return server->text().isEmpty(); }));
    EXPECT_TRUE(server->toolTip().isEmpty());
    EXPECT_TRUE(gui::Messages::shown().empty());
}

TEST_F(MainWindowTest, BalancePauseStaysWithinSevenToNineteenSeconds) {
    // A clock built without manual pauses does not hold its sleepers, so the worker runs through
    // 120 passes without any release from the test. The pauses are still recorded, and they are
    // what is examined.
    auto instant = std::make_shared<FakeClock>();
    signedIn.clock = instant;
    StatusParts status;
    BalanceRefreshWorker worker(signedIn.platform, *signedIn.clock, &status);
    worker.start();
    ASSERT_TRUE(waitUntil([&] { return instant->pauses().size() >= 120; })) << instant->pauses().size();
    // The worker is stopped before the pauses are read, so the list no longer grows and no pass
    // can still write to the status object.
    worker.stop();

    const auto pauses = instant->pauses();
    const auto [shortest, longest] = std::minmax_element(pauses.begin(), pauses.end());
    EXPECT_GE(*shortest, 7000ms);
    EXPECT_LE(*longest, 19000ms);
    // If the draws are even, 120 of them miss a given one-second band of the twelve-second range
    // with a chance of (11/12)^120, about 0.00003. The two limits thus catch a narrowed range
    // without failing at random in practice.
    EXPECT_LT(*shortest, 8000ms);  // the draws spread over the whole range
    EXPECT_GT(*longest, 18000ms);
    // This status object was never given the account, so the text can only have come from the
    // worker.
    EXPECT_EQ(status.part(1), QStringLiteral("余额:128.50"));

    // The real clock's draws, many of them, never leave the range either.
    auto& real = *Clock::system();
    for (int i = 0; i < 20000; ++i) {
        // nextPause() draws a length without sleeping, which is what makes 20000 draws from the
        // real clock affordable.
        const auto pause = BalanceRefreshWorker::nextPause(real);
        ASSERT_GE(pause, 7000ms);
        ASSERT_LE(pause, 19000ms);
    }
}

TEST_F(MainWindowTest, FirstActivationClosesLoginFillsRegionsAndFocusesReceive) {
    // The login window is declared first so that it outlives the main window, which receives a
    // pointer to it and hides it on first activation.
    QWidget login;
    login.show();
    auto w = openWindow(&login, true);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Velquin接码平台V8.16  客服QQ：800012345"));
    EXPECT_EQ(w->currentPage(), PageSlot::receive);
    EXPECT_EQ(QApplication::focusWidget(), w->toolbarButton(ToolbarButton::receive));
    EXPECT_TRUE(Messages::shown().empty());

    for (const auto* name : {u"组合框_地区"}) {  // the send page brings 组合框_地区1
        auto* combo = w->findChild<QComboBox*>(QString::fromUtf16(name));
        ASSERT_NE(combo, nullptr);
        // A wrong count ends the test here, before the fixed indexes below are used. The text 辽宁
        // stands at both 10 and 17, so a name does not identify an entry; the item data, equal to
        // the index, does.
        ASSERT_EQ(combo->count(), 34);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("默认"));
        EXPECT_EQ(combo->itemText(1), QStringLiteral("北京"));
        EXPECT_EQ(combo->itemText(10), QStringLiteral("辽宁"));
        EXPECT_EQ(combo->itemText(17), QStringLiteral("辽宁"));
        EXPECT_EQ(combo->itemText(30), QStringLiteral("黑龙江"));
        EXPECT_EQ(combo->itemText(33), QStringLiteral("香港"));
        for (int i = 0; i < combo->count(); ++i) EXPECT_EQ(combo->itemData(i).toInt(), i);
    }

    auto* picker = w->findChild<QLabel*>(QStringLiteral("图片框_捕获鼠标"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->cursor().hotSpot(), QPoint(12, 4));
    EXPECT_EQ(picker->cursor().pixmap().size(), QSize(32, 32));
}

TEST_F(MainWindowTest, PagesCarryTheirTitles) {
    auto w = openWindow();
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("高级选择夹1"));
    ASSERT_NE(pages, nullptr);
    // The list is in tab order, and the second tab has no caption. These titles belong to the
    // shell itself, since the window was opened without any product pages.
    const QStringList titles{QStringLiteral("项目列表"), QString(),
                             QStringLiteral("专属对接"), QStringLiteral("取号"),
                             QStringLiteral("发短信"),   QStringLiteral("短信明细"),
                             QStringLiteral("提现记录"), QStringLiteral("推荐人明细"),
                             QStringLiteral("充值记录"), QStringLiteral("公开专属")};
    ASSERT_EQ(pages->count(), titles.size());
    for (int i = 0; i < pages->count(); ++i) EXPECT_EQ(pages->tabText(i), titles[i]) << i;
    EXPECT_EQ(pages->geometry(), QRect(0, 80, 920, 512));
}

// In the client's font every caption, button and box of every page holds its text, and nothing reaches
// past the window.
TEST_F(MainWindowTest, EveryPageShowsItsTextsWhole) {
    auto w = openWindow(nullptr, true);
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("高级选择夹1"));
    ASSERT_NE(pages, nullptr);
    for (int i = 0; i < pages->count(); ++i) {
        // Each page is brought to the front before the check, so that its controls are the ones
        // shown and laid out when the window is examined.
        pages->setCurrentIndex(i);
        const QStringList faults = demo::clippedControls(w.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

TEST_F(MainWindowTest, ToolbarButtonsBringTheirPagesToTheFront) {
    auto w = openWindow();
    std::vector<PageSlot> loads;
    std::vector<ShellDialog> dialogs;
    QObject::connect(w.get(), &MainWindow::pageLoadRequested, w.get(), [&](PageSlot p) { loads.push_back(p); });
    QObject::connect(w.get(), &MainWindow::dialogRequested, w.get(), [&](ShellDialog d) { dialogs.push_back(d); });

    struct Case {
        const char16_t* name;
        int x;
        const char16_t* text;
        PageSlot page;
        bool loads;
    };
    // The last column tells whether a click also asks for the page's data: the two SMS pages are
    // just shown, while the three list pages request a load.
    const std::vector<Case> cases{
        {u"超级按钮_收短信", 1, u"收短信", PageSlot::receive, false},
        {u"超级按钮_发短信", 93, u"发短信", PageSlot::send, false},
        {u"超级按钮_项目列表", 186, u"项目列表", PageSlot::projectList, true},
        {u"超级按钮_专属对接", 279, u"专属对接", PageSlot::docking, true},
        {u"超级按钮_公开对接", 372, u"公开专属", PageSlot::publicDocking, true},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        auto* b = w->findChild<QToolButton*>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf16(c.text));
        EXPECT_EQ(b->geometry(), QRect(c.x, 3, 92, 73));
        EXPECT_FALSE(b->icon().isNull());
        for (int press = 1; press <= 2; ++press) {  // pressing again while shown loads again
            // Each press starts from the unused page with an empty record, so the page shown and
            // the load counted afterwards both come from this click.
            w->showPage(PageSlot::unused);
            loads.clear();
            QTest::mouseClick(b, Qt::LeftButton);
            EXPECT_EQ(w->currentPage(), c.page);
            EXPECT_TRUE(b->hasFocus());
            EXPECT_EQ(loads, c.loads ? std::vector<PageSlot>{c.page} : std::vector<PageSlot>{});
        }
    }

    // The buttons that do not turn a page.
    w->showPage(PageSlot::unused);
    loads.clear();
    {
        // The closer has to exist before the click, because a modal window keeps the click from
        // returning until something closes it. It also records the class name of what it closed,
        // which proves which window came up.
        const test::ModalCloser closer;
        QTest::mouseClick(w->toolbarButton(ToolbarButton::recharge), Qt::LeftButton);
        EXPECT_EQ(closer.closed(), std::vector<std::string>{"velquin::account::RechargeWindow"});
    }
    // The record was not cleared after the page buttons, so a single entry also shows that none of
    // them asked for a dialog.
    EXPECT_EQ(dialogs, std::vector<ShellDialog>{ShellDialog::recharge});
    QTest::mouseClick(w->toolbarButton(ToolbarButton::support), Qt::LeftButton);
    // The number in the link is the account's serviceQq from SetUp.
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("tencent://message/?uin=800012345&Site=&Menu=yes")}));
    EXPECT_EQ(w->toolbarButton(ToolbarButton::support)->geometry(), QRect(736, 3, 93, 73));
    // The document window is not modal, so this click returns at once without a closer, and the
    // window is found as a child of the main window.
    QTest::mouseClick(w->toolbarButton(ToolbarButton::developer), Qt::LeftButton);
    auto* document = w->findChild<ApiDocWindow*>();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->isVisible());
    EXPECT_FALSE(document->isModal());
    EXPECT_EQ(w->currentPage(), PageSlot::unused);
    EXPECT_TRUE(loads.empty());
}

TEST_F(MainWindowTest, MenusOpenFromTheToolbarAndTheirItemsAct) {
    auto w = openWindow();
    std::vector<PageSlot> loads;
    std::vector<ShellDialog> dialogs;
    QObject::connect(w.get(), &MainWindow::pageLoadRequested, w.get(), [&](PageSlot p) { loads.push_back(p); });
    QObject::connect(w.get(), &MainWindow::dialogRequested, w.get(), [&](ShellDialog d) { dialogs.push_back(d); });

    for (const auto& [which, menu] : {std::pair{ToolbarButton::security, w->menus().security},
                                      std::pair{ToolbarButton::statistics, w->menus().funds}}) {
        QTest::mouseClick(w->toolbarButton(which), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([menu = menu] { return menu->isVisible(); }));
        // An open popup menu takes over mouse input, so it is hidden before the next toolbar
        // button is clicked.
        menu->hide();
    }
    EXPECT_EQ(w->menus().security->title(), QStringLiteral("安全中心"));
    EXPECT_EQ(w->menus().funds->title(), QStringLiteral("资金操作"));

    // Each row sets either a page or a dialog. The one left empty is checked as well: the page
    // must then stay on the unused slot, or the dialog record must stay empty.
    struct Case {
        QMenu* menu;
        const char16_t* item;
        std::optional<PageSlot> page;  // shown and loaded
        std::optional<ShellDialog> dialog;
        const char* window = nullptr;  // the modal window it opens
    };
    const auto& m = w->menus();
    const std::vector<Case> cases{
        {m.security, u"修改密码", {}, ShellDialog::changePassword, "velquin::account::ChangePasswordWindow"},
        {m.security, u"个人信息", {}, ShellDialog::profile, "velquin::account::ProfileWindow"},
        {m.security, u"安全设置", {}, ShellDialog::securitySettings, "velquin::account::SecuritySettingsWindow"},
        {m.funds, u"提现", {}, ShellDialog::withdraw, "velquin::account::DeveloperWithdrawWindow"},
        {m.funds, u"提现记录", PageSlot::withdrawals, {}},
        {m.funds, u"充值记录", PageSlot::recharges, {}},
        {m.funds, u"短信记录", PageSlot::smsRecords, {}},
        {m.funds, u"推荐人奖励明细", PageSlot::referrals, {}},
        {m.funds, u"本机统计", {}, ShellDialog::localStatistics, "velquin::stats::StatisticsWindow"},
    };
    std::size_t index = 0;
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.item);
        SCOPED_TRACE(text.toStdString());
        const auto actions = c.menu->actions();
        const auto found = std::find_if(actions.begin(), actions.end(), [&](QAction* a) { return a->text() == text; });
        ASSERT_NE(found, actions.end());
        // The three security rows come first, so their index in the table is their position in the
        // menu. For the funds menu those three are subtracted: 提现记录 has index 4 and must be at
        // position 1. Another security item would change this 3.
        EXPECT_EQ(c.menu == m.security ? index : index - 3, static_cast<std::size_t>(found - actions.begin()));
        ++index;
        w->showPage(PageSlot::unused);
        loads.clear();
        dialogs.clear();
        // A menu item that opens a modal window would block trigger() without the closer. For the
        // page items the closer must end up with nothing, which shows that they open no window.
        const test::ModalCloser closer;
        (*found)->trigger();
        EXPECT_EQ(closer.closed(), c.window ? std::vector<std::string>{c.window} : std::vector<std::string>{});
        EXPECT_EQ(w->currentPage(), c.page.value_or(PageSlot::unused));
        EXPECT_EQ(loads, c.page ? std::vector<PageSlot>{*c.page} : std::vector<PageSlot>{});
        EXPECT_EQ(dialogs, c.dialog ? std::vector<ShellDialog>{*c.dialog} : std::vector<ShellDialog>{});
    }
}

// Without a browser the address is shown and copied, as the customer-service link does with its number.
TEST_F(MainWindowTest, ForumLabelOpensTheForumOnReleaseOrShowsAndCopiesTheAddress) {
    for (const bool browser : {true, false}) {
        SCOPED_TRACE(browser ? "a browser" : "no browser");
        // The messages are kept in a shared list that outlasts the window, so each round empties
        // it before counting.
        Messages::shown().clear();
        opened.clear();
        desktop::Links::setOpenHook([this, browser](const QString& url) {
            opened.push_back(url);
            return browser;
        });
        // A known text is put on the clipboard first: with a browser it must survive, and without
        // one it must be replaced by the address.
        QGuiApplication::clipboard()->setText(QStringLiteral("用户复制的"));
        auto w = openWindow(nullptr, true);
        auto* forum = w->findChild<QLabel*>(QStringLiteral("透明标签5"));
        ASSERT_NE(forum, nullptr);
        EXPECT_EQ(forum->text(), QStringLiteral("Ozberi论坛（网赚交流，平台交流）"));
        EXPECT_EQ(forum->geometry(), QRect(371, 488, 208, 32));
        EXPECT_EQ(forum->parentWidget(), static_cast<QWidget*>(w->page(PageSlot::receive)));
        // Press and release are sent separately to show that the press alone opens nothing.
        QTest::mousePress(forum, Qt::LeftButton);
        EXPECT_TRUE(opened.empty());
        QTest::mouseRelease(forum, Qt::LeftButton);
        EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("https://forum.example.org/bbs")});
        if (browser) {
            EXPECT_TRUE(Messages::shown().empty());
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("用户复制的"));
            continue;
        }
        ASSERT_EQ(Messages::shown().size(), 1u);
        EXPECT_EQ(
            Messages::shown()[0].text,
            QStringLiteral("本机没有可打开网页的浏览器。论坛地址：https://forum.example.org/bbs（已复制到剪贴板）"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://forum.example.org/bbs"));
    }
}

TEST_F(MainWindowTest, CloseQuestionCancelKeepsRunningOkEndsAtOnce) {
    auto w = openWindow();
    // The worker is brought to rest first, so that the release further down starts exactly its
    // second pass.
    ASSERT_TRUE(waitUntil([&] { return clock->waiting() == 1; }));

    answer = false;
    // close() returns false when the window refuses the close event, which is how the cancelled
    // question shows.
    EXPECT_FALSE(w->close());
    ASSERT_EQ(Messages::shown().size(), 1u);
    // The reference is used just until the second close, which adds another message to the same
    // list and may move the first one.
    const ShownMessage& asked = Messages::shown().front();
    EXPECT_EQ(asked.text, QStringLiteral("退出用户端"));
    EXPECT_EQ(asked.title, QStringLiteral("信息："));
    EXPECT_TRUE(asked.okCancel);
    EXPECT_FALSE(asked.icon);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(exitCodes.empty());
    clock->releasePauses();  // the balance worker goes on with its next pass
    EXPECT_TRUE(balanceWorkerResting(2));

    answer = true;
    w->close();  // the exit is recorded and the handler returns
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_EQ(Messages::shown().size(), 2u);
}

TEST_F(MainWindowTest, ThePlatformDatabaseOpensWithTheConfiguredAccountOrNotAtAll) {
    const char* port = std::getenv("VELQUIN_TEST_DB_PORT");
    // The test needs a real database, so without the port variable it is skipped rather than
    // failed.
    if (!port) GTEST_SKIP() << "no test database (./dev test starts one)";
    Config config;
    config.databasePort = std::atoi(port);
    config.databaseUser = std::getenv("VELQUIN_TEST_DB_USER");
    config.databasePassword = std::getenv("VELQUIN_TEST_DB_PASSWORD");
    const auto database = app::openPlatformDatabase(config);
    ASSERT_NE(database, nullptr);
    // The template text comes back in GBK bytes, so the expected string is converted before it is
    // compared.
    EXPECT_EQ(readSmsTemplates(database.get(), "1002"),
              std::vector<std::string>{gbk("【星河出行】验证码：90417，用于登录，如非本人操作请忽略。")});
    // Just the password differs from the call that succeeded, so the null result is due to the
    // refused account and not to the port or the user.
    config.databasePassword += "x";
    EXPECT_EQ(app::openPlatformDatabase(config), nullptr);
}

TEST_F(MainWindowTest, CustomerServiceWithoutAQqHandlerShowsAndCopiesTheNumber) {
    auto w = openWindow();
    desktop::Links::setOpenHook([this](const QString& url) {
        opened.push_back(url);
        return false;  // no program for tencent:// links
    });
    // The clipboard is emptied first, so the number found there at the end was put there by this
    // click.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(w->toolbarButton(ToolbarButton::support), Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("tencent://message/?uin=800012345&Site=&Menu=yes")}));
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, QStringLiteral("本机没有可打开QQ的程序。客服QQ：800012345（已复制到剪贴板）"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("800012345"));
}
