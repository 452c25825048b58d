// The account record pages against an in-process simulator, on real widgets: the paged SMS and
// referral lists with their shared search mode, the withdrawal and recharge lists, and the menu items
// of the main window that open them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ProductPages.h"
#include "base/Text.h"
#include "demo/ClippingCheck.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "mainwindow/MainWindow.h"
#include "records/PagedRecordsPage.h"
#include "records/WholeRecordsPage.h"
#include "support/FakeClock.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace velquin::records;
using gui::Messages;

namespace {

// Stands between the method and the tail in the paths line() builds, so the expected requests
// match only while the simulator's signed-in account is this one.
const std::string kCredentials = "username=demo01&password=demo123456";
// SMS charged to this id fill the list of `sms`, while those charged to kReferredId fill the list
// of `referrals`.
constexpr int kDemoId = 10001;
constexpr int kReferredId = 10003;  // amp01, referred by demo01

// Holds four pages in one window on the same platform and clock. Only the two paged ones also
// receive `mode`, so a search on one changes which method the other asks for. The tests press the
// real controls and compare the label texts, the model's rows and the paths the simulator logged.
class RecordsTest : public test::SignedInFixture {
protected:
    // The clock is replaced before the pages are built because they receive *signedIn.clock, not
    // the shared pointer, so a later swap would not reach them.
    void SetUp() override {
        SignedInFixture::SetUp();
        signedIn.clock = std::make_shared<test::FakeClock>();  // the load steps' waits pass at once

        // Has to exist before the pages, which take it as their parent: Qt then deletes them along
        // with it, and the raw page pointers below need no delete.
        window = mainSizedWindow();
        sms = new PagedRecordsPage(PagedRecordsKind::sms, signedIn.platform, *signedIn.clock, mode, window.get());
        referrals =
            new PagedRecordsPage(PagedRecordsKind::referrals, signedIn.platform, *signedIn.clock, mode, window.get());
        withdrawals =
            new WholeRecordsPage(WholeRecordsKind::withdrawals, signedIn.platform, *signedIn.clock, window.get());
        recharges = new WholeRecordsPage(WholeRecordsKind::recharges, signedIn.platform, *signedIn.clock, window.get());
        // Stacked: the tests reach each control by name, not by position.
        for (QWidget* page : std::initializer_list<QWidget*>{sms, referrals, withdrawals, recharges}) placePage(page);
        window->show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so visibility, clicks and
        // row rectangles are not examined on a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        // The window and its pages go first, while the platform and clock they were given still
        // exist; the base fixture is taken down after them.
        window.reset();
        SignedInFixture::TearDown();
    }

    // count SMS charged to the account: project 1001 (0.50) on 13800000000 + i, the newest last.
    static void addSms(int accountId, int count, int projectId = 1001, const std::string& phonePrefix = "1380000") {
        // A prefix of seven digits plus four from i gives an 11-digit number. The last argument
        // falls as i grows: a count of 3 gives 3600, 3599 and 3598, so i = 2 is the newest and
        // heads the list. The price 50 is shown as 0.50.
        for (int i = 0; i < count; ++i) {
            char phone[16];
            std::snprintf(phone, sizeof phone, "%s%04d", phonePrefix.c_str(), i);
            sim().addReceivedSms(accountId, projectId, phone, gbk("验证码") + std::to_string(i), 50, 3600 - i);
        }
    }

    template <class W>
    W* control(QWidget* page, const char* utf8Name) const {
        // findChild matches the class as well as the object name. The method returns a value, so
        // ASSERT_NE, which needs a void function, cannot be used: a missing control is reported by
        // name and null goes back to the caller.
        auto* w = page->findChild<W*>(QString::fromUtf8(utf8Name));
        EXPECT_NE(w, nullptr) << utf8Name;
        return w;
    }
    // The SMS page's controls by their names ("短信明细" or "推荐人明细" instance).
    QLabel* indicator(PagedRecordsPage* page) const {
        // A page other than `sms` is taken for `referrals`; the helpers below choose their names
        // in the same way.
        return control<QLabel>(page, page == sms ? "透明标签_短信明细_页数" : "透明标签_推荐人明细_页数");
    }
    QLabel* countLabel(PagedRecordsPage* page) const {
        return control<QLabel>(page, page == sms ? "透明标签32" : "透明标签32_推荐人");
    }
    QLabel* amountLabel(PagedRecordsPage* page) const {
        return control<QLabel>(page, page == sms ? "透明标签34" : "透明标签34_推荐人");
    }
    QLineEdit* searchBox(PagedRecordsPage* page) const {
        return control<QLineEdit>(page, page == sms ? "编辑框_短信明细_搜索" : "编辑框_推荐人明细_搜索");
    }
    void click(PagedRecordsPage* page, const char* role) const {
        // Joins the page's part and the role: "刷新" on `sms` becomes 超级按钮_短信明细_刷新. Search is the
        // one role looked up as a QPushButton with the shorter prefix, and since findChild checks
        // the class, asking for a QToolButton there would find nothing.
        const std::string name = std::string(page == sms ? "短信明细_" : "推荐人明细_") + role;
        if (std::string(role) == "搜索") {
            QTest::mouseClick(control<QPushButton>(page, ("按钮_" + name).c_str()), Qt::LeftButton);
        } else {
            QTest::mouseClick(control<QToolButton>(page, ("超级按钮_" + name).c_str()), Qt::LeftButton);
        }
    }
    QString labels(PagedRecordsPage* page) const {
        // Count, amount and page indicator joined by spaces, so one comparison covers all three:
        // 31 SMS at 0.50 read "31 15.50 1/2".
        return countLabel(page)->text() + QLatin1Char(' ') + amountLabel(page)->text() + QLatin1Char(' ') +
               indicator(page)->text();
    }

    // The tail brings its own "&": line("yh_mx", "&y=2") asks for page 2, and without a tail the
    // path is the plain request a refresh sends.
    static std::string line(const std::string& method, const std::string& tail = {}) {
        return "/" + method + "/" + kCredentials + tail;
    }
    // UTF-8 literals as a list of texts.
    static QStringList utf8List(std::initializer_list<const char*> utf8) {
        QStringList out;
        for (const char* t : utf8) out << QString::fromUtf8(t);
        return out;
    }
    static QString cell(QTreeView* list, int row, int column) {
        return list->model()->index(row, column).data().toString();
    }
    static QStringList column(QTreeView* list, int column) {
        QStringList texts;
        for (int r = 0; r < list->model()->rowCount(); ++r) texts << cell(list, r, column);
        return texts;
    }
    static QStringList rowTexts(QTreeView* list, int row) {
        QStringList texts;
        for (int c = 0; c < list->model()->columnCount(); ++c) texts << cell(list, row, c);
        return texts;
    }

    // Built by its initializer before SetUp runs, so both paged pages can be handed the same
    // object. GoogleTest makes a new fixture for each test, so a mode set in one test does not
    // reach the next.
    std::shared_ptr<RecordsSearchMode> mode = std::make_shared<RecordsSearchMode>();
    // Owns the pages; the four pointers below only refer to them and must not be used once it is
    // reset.
    std::unique_ptr<QWidget> window;
    PagedRecordsPage* sms = nullptr;
    PagedRecordsPage* referrals = nullptr;
    WholeRecordsPage* withdrawals = nullptr;
    WholeRecordsPage* recharges = nullptr;
};

// Nothing has been requested yet. An empty amount reads "0", not "0.00", and the page indicator
// starts at 0/0 instead of 1/1.
TEST_F(RecordsTest, BeforeTheFirstLoadTheLabelsReadZero) {
    EXPECT_EQ(labels(sms), QStringLiteral("0 0 0/0"));
    EXPECT_EQ(labels(referrals), QStringLiteral("0 0 0/0"));
    EXPECT_FALSE(control<QProgressBar>(sms, "进度条4")->isVisible());
    EXPECT_FALSE(control<QProgressBar>(referrals, "进度条6")->isVisible());
    // The blanks at the ends of these captions belong to the expected text, so trimming them would
    // fail the comparison.
    EXPECT_EQ(control<QToolButton>(sms, "超级按钮_短信明细_上一页")->text(), QStringLiteral("<< 上一页 "));
    EXPECT_EQ(control<QToolButton>(sms, "超级按钮_短信明细_下一页")->text(), QStringLiteral(" 下一页 >>"));
    EXPECT_EQ(control<QToolButton>(sms, "超级按钮_短信明细_刷新")->text(), QStringLiteral(" 刷新 >"));
}

TEST_F(RecordsTest, RefreshShowsTheTotalsAndThePageCount) {
    struct Case {
        int records;
        const char16_t* labels;
        int rows;
    };
    // A page holds 30 rows. 30 SMS fit one page exactly, 31 need a second and make 31 × 0.50 =
    // 15.50, and 60 still need only two. The row count is that of the first page, so it stops at
    // 30. No records give 0/0.
    const Case cases[] = {
        {0, u"0 0 0/0", 0},        {1, u"1 0.50 1/1", 1},     {30, u"30 15.00 1/1", 30},
        {31, u"31 15.50 1/2", 30}, {60, u"60 30.00 1/2", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        // Drops the SMS of the case before; otherwise the counts would add up from case to case.
        sim().reset();
        addSms(kDemoId, c.records);
        // Cleared just before the click, so the log compared below holds that click's requests and
        // no others.
        sim().clearRequests();
        click(sms, "刷新");
        // There is no wait after the click: the load has to be finished by the time click()
        // returns.
        EXPECT_EQ(labels(sms), QString::fromUtf16(c.labels));
        EXPECT_EQ(sms->model()->rowCount(), c.rows);
        // One request brings the rows, the totals and the page count together, and it carries no
        // page number.
        EXPECT_EQ(sentPaths(), std::vector<std::string>{line("yh_mx")});
        // A finished load must leave the window usable again and its progress bar hidden.
        EXPECT_TRUE(window->isEnabled());
        EXPECT_FALSE(control<QProgressBar>(sms, "进度条4")->isVisible());
    }
}

// Each case refreshes, walks forward to its start page, presses one button and then compares the
// message, the request and the labels. Refused steps must leave both the labels and the request
// log untouched.
TEST_F(RecordsTest, PagingRefusesAtTheEndsAndAsksForTheNeighbouringPage) {
    struct Case {
        const char* name;
        int records;              // 61..90 make 3 pages
        int startPage;            // reached by 下一页 from the refreshed first page
        const char* command;      // the button pressed
        bool emptyReply;          // the server answers the command with an empty body
        const char16_t* message;  // nullptr: none
        std::optional<std::string> request;
        const char16_t* labels;
    };
    // 75 SMS give 37.50 and three pages. 上一页 on the first page and 下一页 on the last show a message
    // and send nothing, while 首页 and 尾页 ask the server even when already there. 首页 leaves out y,
    // and 尾页 sends the known page count, so y=0 when there is none. After an empty reply 下一页 still
    // moves the indicator to 2/3 and keeps the totals, whereas 首页 and 尾页 set the labels back to 0
    // 0 0/0.
    const Case cases[] = {
        {"previous on 1/3", 75, 1, "上一页", false, u"当前已是最前一页", {}, u"75 37.50 1/3"},
        {"next on 1/3", 75, 1, "下一页", false, nullptr, line("yh_mx", "&y=2"), u"75 37.50 2/3"},
        {"next on 1/3, no records", 75, 1, "下一页", true, nullptr, line("yh_mx", "&y=2"), u"75 37.50 2/3"},
        {"next on 3/3", 75, 3, "下一页", false, u"当前已是最后一页", {}, u"75 37.50 3/3"},
        {"previous on 3/3", 75, 3, "上一页", false, nullptr, line("yh_mx", "&y=2"), u"75 37.50 2/3"},
        {"last on 3/3", 75, 3, "尾页", false, nullptr, line("yh_mx", "&y=3"), u"75 37.50 3/3"},
        {"first on 3/3", 75, 3, "首页", false, nullptr, line("yh_mx"), u"75 37.50 1/3"},
        {"previous on 0/0", 0, 1, "上一页", false, u"当前已是最前一页", {}, u"0 0 0/0"},
        {"next on 0/0", 0, 1, "下一页", false, u"当前已是最后一页", {}, u"0 0 0/0"},
        {"last on 0/0", 0, 1, "尾页", false, nullptr, line("yh_mx", "&y=0"), u"0 0 0/0"},
        {"first on 2/3, no records", 75, 2, "首页", true, nullptr, line("yh_mx"), u"0 0 0/0"},
        {"last on 2/3, no records", 75, 2, "尾页", true, nullptr, line("yh_mx", "&y=3"), u"0 0 0/0"},
        {"first on 3/3, no records", 75, 3, "首页", true, nullptr, line("yh_mx"), u"0 0 0/0"},
        {"last on 3/3, no records", 75, 3, "尾页", true, nullptr, line("yh_mx", "&y=3"), u"0 0 0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().reset();
        addSms(kDemoId, c.records);
        click(sms, "刷新");
        // Start page 1 needs no step; start page 3 takes two presses.
        for (int page = 1; page < c.startPage; ++page) click(sms, "下一页");
        // Without records the indicator reads 0/0, so only the filled cases can confirm that the
        // walk reached its start page.
        if (c.records > 0) {
            ASSERT_EQ(indicator(sms)->text(), QString::number(c.startPage) + QStringLiteral("/3"));
        }
        // Set only after the refresh and the walk, which use the same method and would otherwise
        // take the empty reply themselves.
        if (c.emptyReply) sim().setNextReply("yh_mx", "");
        sim().clearRequests();
        // Drops earlier messages, so the comparison below sees only what the tested command shows.
        Messages::shown().clear();
        click(sms, c.command);
        EXPECT_EQ(messages(), c.message ? QStringList{QString::fromUtf16(c.message)} : QStringList{});
        // A case without a request expects an empty log, not merely a log without that path.
        EXPECT_EQ(sentPaths(), c.request ? std::vector<std::string>{*c.request} : std::vector<std::string>{});
        EXPECT_EQ(labels(sms), QString::fromUtf16(c.labels));
        // The rows disappear even in the 下一页 case, where the labels go on showing the totals of 75
        // records.
        if (c.emptyReply) {
            EXPECT_EQ(sms->model()->rowCount(), 0);
        }
    }
}

TEST_F(RecordsTest, EveryPageNumbersItsRowsFromOneAndShowsTheTimeBeforeTheSms) {
    // 45 SMS split into 30 and 15. The row number is the position on the page, not in the whole
    // list, so page 2 starts at 1 again.
    addSms(kDemoId, 45);
    click(sms, "刷新");
    QTreeView* list = control<QTreeView>(sms, "超级列表框_短信明细");
    EXPECT_EQ(column(list, 0).first(), QStringLiteral("1"));
    EXPECT_EQ(column(list, 0).last(), QStringLiteral("30"));
    click(sms, "下一页");
    ASSERT_EQ(list->model()->rowCount(), 15);
    EXPECT_EQ(column(list, 0),
              (utf8List({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"})));
    // Newest first: page 2 ends with the oldest SMS.
    const QStringList last = rowTexts(list, 14);
    // Stops here if a column is missing, because the checks below index up to last[6].
    ASSERT_EQ(last.size(), 7);
    // Row 14 of page 2 is the 45th SMS, newest first, which is i = 0 in addSms: number 13800000000
    // and text 验证码0.
    EXPECT_EQ(last.mid(0, 5), (utf8List({"15", "1001", "青橙外卖", "13800000000", "0.50"})));
    // The time depends on when the test runs, so only its length is compared.
    EXPECT_EQ(last[5].size(), 19);  // "YYYY-MM-DD HH:MM:SS"
    EXPECT_EQ(last[6], QStringLiteral("验证码0"));
    QStringList titles;
    for (int c = 0; c < 7; ++c) titles << list->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (utf8List({"序号", "项目ID", "名称", "手机号码", "价格", "时间", "短信内容"})));
}

// In the client's font a full time and a mobile number fit their columns: no cell ends in "…".
TEST_F(RecordsTest, ListsShowTheirTimesAndNumbersWhole) {
    // Three SMS to match the three withdrawals and three recharges the simulator starts with. The
    // row counts are asserted first, since an empty list has no cell to cut off and the check
    // below would prove nothing.
    addSms(kDemoId, 3);
    click(sms, "刷新");
    withdrawals->reload();
    recharges->reload();
    for (QTreeView* list :
         {control<QTreeView>(sms, "超级列表框_短信明细"), control<QTreeView>(withdrawals, "超级列表框_提现明细"),
          control<QTreeView>(recharges, "超级列表框_充值记录")})
        ASSERT_EQ(list->model()->rowCount(), 3);
    const QStringList faults = demo::clippedControls(window.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Follows the shared flag through one long sequence in which each step builds on the mode and box
// text left by the step before, so the blocks cannot be reordered.
TEST_F(RecordsTest, SearchModeIsSetOnlyByASearchWithRecordsAndReadByBothLists) {
    // The counts tell the lists apart: 40 and 35 SMS belong to the account, and searching for 1002
    // must give the 35 alone, 17.50 on two pages. The 33 of the referred user show up only in the
    // referral list.
    addSms(kDemoId, 40, 1001, "1380000");  // 13800000000 ... 13800000039
    addSms(kDemoId, 35, 1002, "1390000");  // project 1002: two pages of matches
    addSms(kReferredId, 33, 1003, "1370000");

    // A search that finds nothing right after a refresh leaves the flag clear: 首页 is the plain list.
    click(sms, "刷新");
    searchBox(sms)->setText(QStringLiteral("99999"));
    click(sms, "搜索");
    EXPECT_EQ(labels(sms), QStringLiteral("0 0 0/0"));
    EXPECT_FALSE(mode->active);
    sim().clearRequests();
    // The box still holds 99999, yet the plain method is sent: paging goes by the flag, not by
    // whether the box has text.
    click(sms, "首页");
    EXPECT_EQ(sentPaths(), std::vector<std::string>{line("yh_mx")});

    // A search with records sets it; paging then goes on with the search method and the box's text.
    searchBox(sms)->setText(QStringLiteral("1002"));
    // From here the log is left to grow over four clicks, which are compared together after the
    // last one.
    sim().clearRequests();
    click(sms, "搜索");
    EXPECT_EQ(labels(sms), QStringLiteral("35 17.50 1/2"));
    EXPECT_TRUE(mode->active);
    click(sms, "下一页");
    // 35 matches minus the 30 of page 1 leave 5. Without the search mode page 2 would come from
    // all 75 SMS and be full.
    EXPECT_EQ(sms->model()->rowCount(), 5);
    // A later search that finds nothing leaves it set.
    searchBox(sms)->setText(QStringLiteral("13800009999"));
    click(sms, "搜索");
    EXPECT_TRUE(mode->active);
    // 首页 re-runs the search with whatever the box holds now.
    searchBox(sms)->setText(QStringLiteral("13800000007"));
    // The box was changed without pressing 搜索, so the one match shows that paging reads the box at
    // the moment of the click.
    click(sms, "首页");
    EXPECT_EQ(labels(sms), QStringLiteral("1 0.50 1/1"));
    EXPECT_EQ(searchBox(sms)->text(), QStringLiteral("13800000007"));
    EXPECT_TRUE(mode->active);
    EXPECT_EQ(sentPaths(),
              (std::vector<std::string>{line("yh_mx_s", "&n=1002"), line("yh_mx_s", "&n=1002&y=2"),
                                        line("yh_mx_s", "&n=13800009999"), line("yh_mx_s", "&n=13800000007")}));

    // The referral list's paging reads the same flag.
    sim().clearRequests();
    // This page has not loaded or searched anything: its page count is 0 and its box is empty,
    // hence "&n=&y=0". The search method can only come from the flag set through the SMS page.
    click(referrals, "尾页");
    EXPECT_EQ(sentPaths(), std::vector<std::string>{line("tj_mx_s", "&n=&y=0")});
    // Its refresh clears the flag and empties its box; the plain list of the referred user's SMS follows.
    searchBox(referrals)->setText(QStringLiteral("1003"));
    sim().clearRequests();
    // The 1003 typed just before must not reach the server: the refresh sends the plain method.
    click(referrals, "刷新");
    EXPECT_FALSE(mode->active);
    EXPECT_TRUE(searchBox(referrals)->text().isEmpty());
    // 33 SMS at 0.50 come to 16.50, but the referral list shows 1.65, which is 0.05 for each.
    EXPECT_EQ(labels(referrals), QStringLiteral("33 1.65 1/2"));
    click(referrals, "下一页");
    // The second path has no search method and no n, which shows that the cleared flag also
    // governs the paging after the refresh.
    EXPECT_EQ(sentPaths(), (std::vector<std::string>{line("tj_mx"), line("tj_mx", "&y=2")}));
    EXPECT_EQ(referrals->model()->rowCount(), 3);
}

TEST_F(RecordsTest, TheSmsListOffersItsCopyMenuOnRowsOnly) {
    addSms(kDemoId, 2);
    click(sms, "刷新");
    click(referrals, "刷新");
    // Sends the event straight to the viewport, the coordinate system visualRect answers in; the
    // event also needs the same point in global coordinates.
    const auto rightClick = [](QTreeView* view, QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
    };
    QTreeView* list = control<QTreeView>(sms, "超级列表框_短信明细");
    QMenu* menu = control<QMenu>(sms, "资金明细复制");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("资金明细复制"));
    // Checked after that page has loaded as well, so the menu is absent there even with a finished
    // load.
    EXPECT_EQ(referrals->findChild<QMenu*>(QStringLiteral("资金明细复制")), nullptr);

    // Two rows leave the lower part of the list empty, so a point 5 pixels above the bottom edge
    // hits no row.
    rightClick(list, QPoint(10, list->viewport()->height() - 5));  // below the rows
    EXPECT_FALSE(menu->isVisible());

    // Clicks the second row, so an action that took the first row regardless would copy the wrong
    // number: row 0 has 13800000001, row 1 has 13800000000.
    rightClick(list, list->visualRect(list->model()->index(1, 3)).center());
    ASSERT_TRUE(menu->isVisible());
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("复制手机号码(&E)"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("复制短信内容(&W)"));
    // The actions run with the menu already closed, so the row has to be known without an open
    // menu.
    menu->hide();
    actions[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), cell(list, 1, PagedRecordsPage::phoneColumn));
    actions[1]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), cell(list, 1, PagedRecordsPage::smsColumn));
}

TEST_F(RecordsTest, WithdrawalsInReplyOrderSkippingShortRecords) {
    // Commas separate the records and "|" their fields. 李四 has five fields and is skipped, the
    // others have six or seven and are kept. The first five fields become columns after the row
    // number; later ones are not shown.
    sim().setNextReply("tx_mx", gbk("张三|a@b.c|50.00|t1|已打款|1,李四|x|1.00|t2|审核中,王五|c@d.e|20.00|t3|审核中|3,"
                                    "赵六|e@f.g|5.00|t4|驳回|4|x"));
    sim().clearRequests();
    withdrawals->reload();
    EXPECT_EQ(sentPaths(), std::vector<std::string>{line("tx_mx")});
    QTreeView* list = control<QTreeView>(withdrawals, "超级列表框_提现明细");
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(rowTexts(list, 0), (utf8List({"1", "张三", "a@b.c", "50.00", "t1", "已打款"})));
    EXPECT_EQ(column(list, 1), (utf8List({"张三", "王五", "赵六"})));
    // Numbers are given to the rows kept, so 王五 is 2 although it came third in the reply.
    EXPECT_EQ(column(list, 0), (utf8List({"1", "2", "3"})));
    EXPECT_FALSE(control<QProgressBar>(withdrawals, "进度条5")->isVisible());

    // The seeded applications, through the menu of the list.
    QMenu* menu = control<QMenu>(withdrawals, "提现刷新");
    EXPECT_EQ(menu->title(), QStringLiteral("提现刷新"));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("刷新(&S)"));
    // The injected reply served one request only; this load gets the simulator's own records.
    menu->actions()[0]->trigger();
    EXPECT_EQ(column(list, 3), (utf8List({"50.00", "20.00", "36.20"})));
}

TEST_F(RecordsTest, RechargesLastRecordFirstAndTheOrderNumberCopiedFromTheSelectedRowOnly) {
    // Here "|" separates the records and commas the fields, the reverse of the withdrawals. o2 has
    // three fields and is skipped, and the rest are listed from the end: o4, o3, o1. The third
    // field is not shown, which the marker "hidden" in o4 makes visible.
    sim().setNextReply("cz_mx",
                       gbk("o1,100.00,支付宝,t1,成功|o2,1.00,x|o3,50.00,扫码,t3,成功|o4,30.00,hidden,t4,处理中"));
    sim().clearRequests();
    recharges->reload();
    EXPECT_EQ(sentPaths(), std::vector<std::string>{line("cz_mx")});
    QTreeView* list = control<QTreeView>(recharges, "超级列表框_充值记录");
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(rowTexts(list, 0), (utf8List({"1", "o4", "30.00", "t4", "处理中"})));
    EXPECT_EQ(column(list, 1), (utf8List({"o4", "o3", "o1"})));
    EXPECT_EQ(column(list, 0), (utf8List({"1", "2", "3"})));
    for (int r = 0; r < 3; ++r) EXPECT_FALSE(rowTexts(list, r).contains(QStringLiteral("hidden")));

    QMenu* menu = control<QMenu>(recharges, "复制订单");
    EXPECT_EQ(menu->title(), QStringLiteral("复制订单"));
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("复制订单号(&F)"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("刷新(&Y)"));

    // A known text on the clipboard shows that copying with no row selected leaves it as it was,
    // instead of emptying it or taking the first row.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    menu->actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // Row 1 is o3, since row 0 holds the last record of the reply.
    list->setCurrentIndex(list->model()->index(1, 0));
    menu->actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("o3"));

    // The seeded recharges, newest first, through 刷新(Y).
    menu->actions()[1]->trigger();
    EXPECT_EQ(column(list, 2), (utf8List({"30.00", "50.00", "100.00"})));
}

}  // namespace

namespace {

// The menu items of "明细统计" open the pages through their loads, on the product's pages.
TEST_F(RecordsTest, TheStatisticsMenuOpensEachPageThroughItsLoad) {
    signedIn.clock = Clock::system();  // the workers of the other pages pace themselves on it
    mainwindow::MainWindow main(signedIn.platform, *signedIn.clock,
                                app::productPages({signedIn.platform, *signedIn.clock}));
    main.show();
    main.activateWindow();
    // A widget has the focus only in the active window, so the hasFocus checks below need this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Keeps only what arrived on the records port, so requests the main window's other pages send
    // elsewhere do not disturb the exact comparison.
    const auto recordRequests = [] {
        std::vector<std::string> lines;
        for (const auto& r : sim().requests())
            if (r.port == sim().ports().records) lines.push_back(r.rawPath);
        return lines;
    };
    struct Case {
        const char16_t* item;
        mainwindow::PageSlot page;
        std::string request;
        // False only for 充值记录, which opens its page and leaves the focus where it was.
        bool focusesStatistics;
    };
    const Case cases[] = {
        {u"短信记录", mainwindow::PageSlot::smsRecords, line("yh_mx"), true},
        {u"推荐人奖励明细", mainwindow::PageSlot::referrals, line("tj_mx"), true},
        {u"提现记录", mainwindow::PageSlot::withdrawals, line("tx_mx"), true},
        {u"充值记录", mainwindow::PageSlot::recharges, line("cz_mx"), false},
    };
    QToolButton* statistics = main.toolbarButton(mainwindow::ToolbarButton::statistics);
    QToolButton* receive = main.toolbarButton(mainwindow::ToolbarButton::receive);
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.item).toStdString());
        // Moves the focus away first, so a focused statistics button can only be the work of this
        // item.
        receive->setFocus();
        QAction* item = nullptr;
        for (QAction* a : main.menus().funds->actions())
            if (a->text() == QString::fromUtf16(c.item)) item = a;
        // A changed caption ends the test here instead of triggering a null action.
        ASSERT_NE(item, nullptr);
        sim().clearRequests();
        item->trigger();
        EXPECT_EQ(main.currentPage(), c.page);
        EXPECT_EQ(recordRequests(), std::vector<std::string>{c.request});
        EXPECT_EQ(statistics->hasFocus(), c.focusesStatistics);
    }

    // The withdrawal list's "刷新(S)" is the same as "提现记录": the load, then the focus.
    main.showPage(mainwindow::PageSlot::withdrawals);
    // page() does not return this type itself; the cast gives null if another kind of page sits in
    // the slot.
    auto* withdrawalsPage = qobject_cast<WholeRecordsPage*>(main.page(mainwindow::PageSlot::withdrawals));
    ASSERT_NE(withdrawalsPage, nullptr);
    // The loop left the focus elsewhere or on either button, so it is set again before the list's
    // own menu is tried.
    receive->setFocus();
    sim().clearRequests();
    control<QMenu>(withdrawalsPage, "提现刷新")->actions().at(0)->trigger();
    EXPECT_EQ(recordRequests(), std::vector<std::string>{line("tx_mx")});
    EXPECT_TRUE(statistics->hasFocus());

    // From outside, as after a withdrawal application.
    sim().clearRequests();
    // Only the load is checked for this way in, not the focus.
    main.page(mainwindow::PageSlot::withdrawals)->loadRequested();
    EXPECT_EQ(recordRequests(), std::vector<std::string>{line("tx_mx")});
}

}  // namespace

// A view of uniform row heights takes its height from the first row: an SMS of two lines there made
// every row two lines high until a load put another SMS first.
TEST_F(RecordsTest, SmsRowsHaveOneHeightWhateverIsLoaded) {
    QTreeView* list = control<QTreeView>(sms, "超级列表框_短信明细");
    // Collects the distinct heights of the rows loaded at the time of the call, so a set of one
    // element means that they are all equal. Column 6 is the SMS text.
    auto heights = [&] {
        std::set<int> seen;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            seen.insert(list->visualRect(list->model()->index(r, 6)).height());
        return seen;
    };
    addSms(kDemoId, 2);
    click(sms, "刷新");
    // The height that two one-line SMS produce; the sets measured below are held against it.
    const std::set<int> oneLine = heights();
    ASSERT_EQ(oneLine.size(), 1u);
    struct Case {
        const char* what;
        const char* sms;  // UTF-8, the newest SMS, listed first
    };
    const Case cases[] = {{"CR LF", "【青橙外卖】验证码 4817。\r\n5分钟内有效"},
                          {"LF", "第一行\n第二行\n第三行"},
                          {"CR", "第一行\r第二行"},
                          {"Latin letters only", "your code is 402917"},
                          {"one line", "验证码 5520"}};
    // Counts down 10, 9, 8 and so on, so each SMS is newer than those before it and than the two
    // from addSms. That puts it in row 0, the row that decides the height.
    int age = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim().addReceivedSms(kDemoId, 1001, "13800009999", gbk(c.sms), 50, age--);
        click(sms, "刷新");
        // Also confirms that the new SMS really is the first row; otherwise equal heights would
        // say nothing about it.
        ASSERT_EQ(cell(list, 0, 6), QString::fromUtf8(c.sms));  // the SMS itself stays whole
        // Nothing is reset between cases, so the comparison also covers the rows of the earlier
        // ones.
        EXPECT_EQ(heights(), oneLine);
    }
}
