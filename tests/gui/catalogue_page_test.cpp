// The project list page against an in-process simulator: the loads, the search rules, the two
// right-click menus and the favourite commands, on real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "catalogue/ApplyProjectWindow.h"
#include "catalogue/CataloguePage.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace velquin::catalogue;
using gui::Messages;

namespace {

// Credentials as they stand in the raw path of the list, favourites and removal requests.
constexpr const char* kCredentials = "username=demo01&password=demo123456";

// Puts the page into a shown window and drives it through its named controls. The window is owned
// here; page is a plain pointer that the fixture does not delete. The simulator logs each request
// and can be given the next reply for a method, which is how the tests check both what is sent and
// how answers are handled.
class CataloguePageTest : public test::SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();

        window = mainSizedWindow();
        page = new CataloguePage(signedIn.platform, window.get());
        placePage(page);
        window->show();
        // Mouse positions are taken from the list's layout, so the window has to be on screen
        // first. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        SignedInFixture::TearDown();
    }

    // Menus are found in the same way as widgets, by object name below the page. EXPECT reports a
    // missing name but does not stop the test, and the null pointer is returned.
    template <class W>
    W* control(const char* utf8Name) const {
        auto* w = page->findChild<W*>(QString::fromUtf8(utf8Name));
        EXPECT_NE(w, nullptr) << utf8Name;
        return w;
    }
    QTreeView* list() const { return control<QTreeView>("超级列表框_项目列表_收短信"); }
    QMenu* addMenu() const { return control<QMenu>("短信收藏项目"); }
    QMenu* removeMenu() const { return control<QMenu>("取消收藏项目"); }
    QCheckBox* favouritesBox() const { return control<QCheckBox>("选择框_已收藏项目列表"); }
    QLineEdit* searchBox() const { return control<QLineEdit>("编辑框_项目列表_收短信_搜索项目"); }
    QProgressBar* bar() const { return control<QProgressBar>("进度条1"); }
    void clickRefresh() const { QTest::mouseClick(control<QPushButton>("按钮_项目列表_收短信_刷新"), Qt::LeftButton); }
    void clickSearch() const { QTest::mouseClick(control<QPushButton>("按钮_项目列表_收短信_搜索"), Qt::LeftButton); }
    void clickFavourites() const { QTest::mouseClick(favouritesBox(), Qt::LeftButton); }

    // Rows and cells are read from the view's model, so a row counts even when it is scrolled out
    // of sight.
    int rows() const { return list()->model()->rowCount(); }
    QString cell(int row, int column) const { return list()->model()->index(row, column).data().toString(); }
    QStringList rowTexts(int row) const {
        QStringList texts;
        for (int c = 0; c < 5; ++c) texts << cell(row, c);
        return texts;
    }
    // Gives -1 for an ID that is not listed; the removal test uses that to show a row has gone.
    int rowOf(const QString& id) const {
        for (int r = 0; r < rows(); ++r)
            if (cell(r, 0) == id) return r;
        return -1;
    }

    // A right press on the row, then the context-menu request, as the mouse gives them.
    QMenu* rightClick(int row) const {
        // The press makes the row current, and the context-menu event is built by hand at the same
        // point. The result is the menu that opened, or null when none was offered for the row.
        QTreeView* view = list();
        const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        return openMenu();
    }
    QMenu* openMenu() const {
        for (QMenu* m : {addMenu(), removeMenu()})
            if (m->isVisible()) return m;
        return nullptr;
    }
    // Picks the single item of the open menu.
    static void choose(QMenu* menu) {
        // The menu is hidden before its action fires, as with a real click, so openMenu does not
        // find it again afterwards.
        QAction* item = menu->actions().constFirst();
        menu->hide();
        item->trigger();
    }

    // Returns copies in the order they were logged, so a result stays usable after clearRequests.
    std::vector<sim::LoggedRequest> requestsOf(const std::string& method) const {
        std::vector<sim::LoggedRequest> found;
        for (auto& r : sim().requests())
            if (r.method == method) found.push_back(r);
        return found;
    }
    std::vector<int> favouritesOfDemo() const {
        // The state is kept in a local so that the account and its favourites come from the same
        // snapshot.
        const auto state = sim().state();
        return state.favouritesOf(state.findAccount("demo01")->id);
    }

    std::unique_ptr<QWidget> window;
    CataloguePage* page = nullptr;
};

}  // namespace

TEST_F(CataloguePageTest, PageHoldsItsNamedControlsAndStartsEmpty) {
    EXPECT_EQ(control<QLabel>("透明标签_项目列表_收短信_搜索标签")->text(), QStringLiteral("搜索项目/ID:"));
    EXPECT_EQ(control<QPushButton>("按钮_项目列表_收短信_搜索")->text(), QStringLiteral("搜索"));
    // The ampersand only marks Qt's shortcut letter, so it is taken out before the texts are
    // compared.
    EXPECT_EQ(control<QPushButton>("按钮_项目列表_收短信_刷新")->text().remove(u'&'), QStringLiteral("刷新(R)"));
    EXPECT_EQ(favouritesBox()->text(), QStringLiteral("查看已收藏项目列表"));
    EXPECT_EQ(control<QToolButton>("超级按钮1")->text(), QStringLiteral("添加项目"));
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(bar()->minimum(), 0);
    EXPECT_EQ(bar()->maximum(), 100);
    EXPECT_EQ(rows(), 0);
    // Building and showing the page sends nothing; the list stays empty until a load is asked for.
    EXPECT_TRUE(sim().requests().empty());

    const QStringList titles{QStringLiteral("项目ID"), QStringLiteral("名称"), QStringLiteral("价格"),
                             QStringLiteral("类型"), QStringLiteral("收藏")};
    const int widths[] = {100, 300, 150, 120, 200};
    ASSERT_EQ(list()->model()->columnCount(), 5);
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list()->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        EXPECT_EQ(list()->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(addMenu()->title(), QStringLiteral("短信收藏项目"));
    EXPECT_EQ(addMenu()->actions().constFirst()->text().remove(u'&'), QStringLiteral("收藏(S)"));
    EXPECT_EQ(removeMenu()->title(), QStringLiteral("取消收藏项目"));
    EXPECT_EQ(removeMenu()->actions().constFirst()->text().remove(u'&'), QStringLiteral("取消收藏(A)"));
}

TEST_F(CataloguePageTest, RefreshLoadsTheWholeCatalogueBehindTheProgressSteps) {
    // What the window looks like at each step of the bar.
    struct Step {
        int value;
        bool windowEnabled;
        bool barVisible;
        int rows;
        std::size_t listRequests;
    };
    std::vector<Step> steps;
    // Records the window from inside the bar's signal, the only point where the state in mid-load
    // can be seen. The connection lasts as long as the bar, so the second refresh adds to steps
    // too, but only after the checks on it are done.
    QObject::connect(bar(), &QProgressBar::valueChanged, bar(), [&](int value) {
        steps.push_back({value, window->isEnabled(), bar()->isVisible(), rows(), requestsOf("liebiao_xm").size()});
    });
    clickRefresh();
    ASSERT_EQ(steps.size(), 5u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The values are 20, 40, 60, 80 and 100. During each of them the window is disabled, so no
        // second command can be clicked.
        EXPECT_EQ(steps[i].value, 20 * static_cast<int>(i + 1));
        EXPECT_FALSE(steps[i].windowEnabled);
        EXPECT_TRUE(steps[i].barVisible);
        EXPECT_EQ(steps[i].listRequests, 0u) << "the request goes out after the last step";
    }
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(bar()->isVisible());

    const auto sent = requestsOf("liebiao_xm");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].port, sim().ports().project);
    // An empty ss asks for the whole catalogue; a search fills in the same parameter.
    EXPECT_EQ(sent[0].rawPath, std::string("/liebiao_xm/") + kCredentials + "&lx=1&ss=");

    // The expected count comes from the simulator, so adding projects to its data does not break
    // this check.
    const std::size_t seeded = sim().state().projects;
    ASSERT_EQ(rows(), static_cast<int>(seeded));
    EXPECT_EQ(rowTexts(0), (QStringList{QStringLiteral("1001"), QStringLiteral("青橙外卖"), QStringLiteral("0.50"),
                                        QStringLiteral("收短信"), QStringLiteral("√")}));
    EXPECT_EQ(rowTexts(rowOf(QStringLiteral("1004"))),
              (QStringList{QStringLiteral("1004"), QStringLiteral("云朵网盘"), QStringLiteral("0.80"),
                           QStringLiteral("收短信"), QString()}));
    // A send project carries its numbers in brackets within the name, and its kind reads "发短信".
    EXPECT_EQ(rowTexts(rowOf(QStringLiteral("1021"))),
              (QStringList{QStringLiteral("1021"), QStringLiteral("星河出行(发送号码:1069012345#1069054321)"),
                           QStringLiteral("0.80"), QStringLiteral("发短信"), QStringLiteral("√")}));
    // Names arrive without their spaces, ASCII and full-width alike.
    EXPECT_EQ(cell(rowOf(QStringLiteral("1011")), 1), QStringLiteral("Steam社区"));
    EXPECT_EQ(cell(rowOf(QStringLiteral("1012")), 1), QStringLiteral("鲸鱼直播"));

    // A second refresh empties the list first and fills it again.
    sim().setNextReply("liebiao_xm", "");
    // Minus one tells "step 20 was not seen" apart from "seen with no rows".
    int rowsAtFirstStep = -1;
    QObject::connect(bar(), &QProgressBar::valueChanged, bar(), [&](int value) {
        if (value == 20) rowsAtFirstStep = rows();
    });
    clickRefresh();
    // The old rows are gone by the first step, before any reply, so a failed load does not leave
    // stale rows behind.
    EXPECT_EQ(rowsAtFirstStep, 0);
    EXPECT_EQ(rows(), 0) << "no reply, no rows, no message";
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(bar()->isVisible());
}

TEST_F(CataloguePageTest, RepliesBecomeRowsInBothViews) {
    // In a reply "#c-" separates the fields of a record and "#c+" separates records. The name with
    // the bracketed numbers is what makes this a send project in the first case.
    const std::string send = gbk("乙(发送号码:106#107)");
    struct Case {
        const char* what;
        bool favourites;
        std::string reply;
        std::vector<QStringList> rows;
    };
    // Builds the five cells of an expected row; an unmarked row has an empty last cell.
    const auto row = [](const char* id, const char* name, const char* price, const char* kind, bool mark) {
        return QStringList{QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(price),
                           QString::fromUtf8(kind), mark ? QStringLiteral("√") : QString()};
    };
    // The fourth field is "x" for both kinds, so the kind shown follows the name. A fifth field of
    // 0 leaves the mark out, while 1 and 7 both set it. The full list needs five fields: 1005 with
    // four is dropped. Favourites need only three and are marked regardless, so 1007 stays and
    // 1008 with two is dropped. A refusal text has no separators and gives no row.
    const std::vector<Case> cases{
        {"receive and send records",
         false,
         gbk("1001#c-甲#c-0.5#c-x#c-0#c+1002#c-") + send + "#c-0.8#c-x#c-1",
         {row("1001", "甲", "0.5", "收短信", false), row("1002", "乙(发送号码:106#107)", "0.8", "发短信", true)}},
        {"spaces in names",
         false,
         gbk("1003#c-two words#c-1#c-x#c-0#c+1004#c-鲸鱼　直播#c-1#c-x#c-0#c+"),
         {row("1003", "twowords", "1", "收短信", false), row("1004", "鲸鱼直播", "1", "收短信", false)}},
        {"four fields in the list",
         false,
         gbk("1005#c-甲#c-1#c-x#c+1006#c-乙#c-2#c-x#c-7#c+"),
         {row("1006", "乙", "2", "收短信", true)}},
        {"four fields among favourites",
         true,
         gbk("1005#c-甲#c-1#c-x#c+1007#c-丙#c-3#c+1008#c-丁#c+"),
         {row("1005", "甲", "1", "收短信", true), row("1007", "丙", "3", "收短信", true)}},
        {"trailing separator", false, gbk("1009#c-甲#c-1#c-x#c-0#c+#c+"), {row("1009", "甲", "1", "收短信", false)}},
        {"empty list reply", false, "", {}},
        {"empty favourites reply", true, "", {}},
        {"a refusal text", true, gbk("用户名或密码错误"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.favourites) {
            // A click toggles the box, so a box still ticked from the case before is cleared by a
            // refresh first. The simulator answers that refresh itself, since it asks for the
            // other list.
            if (favouritesBox()->isChecked()) clickRefresh();
            // Queued before the click, because the load runs during it.
            sim().setNextReply("xiangmu_ysc", c.reply);
            clickFavourites();
            EXPECT_TRUE(favouritesBox()->isChecked());
        } else {
            sim().setNextReply("liebiao_xm", c.reply);
            clickRefresh();
            EXPECT_FALSE(favouritesBox()->isChecked());
        }
        // Fatal, because the loop indexes the expected rows by the actual row number.
        ASSERT_EQ(rows(), static_cast<int>(c.rows.size()));
        for (int r = 0; r < rows(); ++r) EXPECT_EQ(rowTexts(r), c.rows[static_cast<std::size_t>(r)]) << r;
        EXPECT_TRUE(messages().isEmpty());
    }
}

TEST_F(CataloguePageTest, FavouritesBoxTogglesBetweenTheTwoLists) {
    clickFavourites();
    ASSERT_TRUE(favouritesBox()->isChecked());
    const auto favourites = requestsOf("xiangmu_ysc");
    ASSERT_EQ(favourites.size(), 1u);
    EXPECT_EQ(favourites[0].rawPath, std::string("/xiangmu_ysc/") + kCredentials);
    QStringList ids;
    for (int r = 0; r < rows(); ++r) {
        ids << cell(r, 0);
        EXPECT_EQ(cell(r, 4), QStringLiteral("√"));
    }
    // The order matters as well: row 5, read below, is send project 1021.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"),
                                QStringLiteral("1006"), QStringLiteral("1011"), QStringLiteral("1021"),
                                QStringLiteral("1022")}));
    EXPECT_EQ(cell(5, 3), QStringLiteral("发短信"));
    EXPECT_TRUE(requestsOf("liebiao_xm").empty());

    // The second click unticks the box and loads the full list again with an empty search; more
    // than seven rows shows that it is not the favourites.
    clickFavourites();
    EXPECT_FALSE(favouritesBox()->isChecked());
    ASSERT_EQ(requestsOf("liebiao_xm").size(), 1u);
    EXPECT_EQ(requestsOf("liebiao_xm")[0].rawPath, std::string("/liebiao_xm/") + kCredentials + "&lx=1&ss=");
    EXPECT_GT(rows(), 7);
}

TEST_F(CataloguePageTest, ReturnInTheSearchBoxSearches) {
    sim().clearRequests();
    searchBox()->setText(QStringLiteral("1005"));
    // Return gives the same request as the search button.
    QTest::keyClick(searchBox(), Qt::Key_Return);
    const auto sent = requestsOf("liebiao_xm");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rawPath, std::string("/liebiao_xm/") + kCredentials + "&lx=1&ss=1005");
}

TEST_F(CataloguePageTest, SearchSendsTheTextAsTypedAndClearsTheFavouritesBox) {
    struct Case {
        const char* what;
        QString typed;
        bool ticked;
        std::string wireTail;  // "" = no request at all
        QStringList ids;
    };
    // Plain digits go out as typed here, while "青橙" goes as its six UTF-8 bytes,
    // %E9%9D%92%E6%A9%99. It matches 1001 and 1022, one project of each kind. A single space is
    // not an empty box: it is sent as %20.
    const std::vector<Case> cases{
        {"empty box", QString(), false, "", {}},
        {"empty box in the favourites view", QString(), true, "", {}},
        {"an ID", QStringLiteral("1005"), false, "&lx=1&ss=1005", {QStringLiteral("1005")}},
        {"part of a name, favourites ticked",
         QStringLiteral("青橙"),
         true,
         "&lx=1&ss=%E9%9D%92%E6%A9%99",
         {QStringLiteral("1001"), QStringLiteral("1022")}},
        {"spaces count as text", QStringLiteral(" "), false, "&lx=1&ss=%20", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim().clearRequests();
        Messages::shown().clear();
        // Clicked only when the box differs from what the case wants, because a click toggles it.
        // That click loads a list, which is why the log is cleared once more before the search.
        if (c.ticked != favouritesBox()->isChecked()) clickFavourites();
        ASSERT_EQ(favouritesBox()->isChecked(), c.ticked);
        const int rowsBefore = rows();
        sim().clearRequests();

        searchBox()->setText(c.typed);
        clickSearch();
        const auto sent = requestsOf("liebiao_xm");
        // An empty box is stopped before anything changes: one message, no request, and the tick
        // and the rows stay as they were.
        if (c.wireTail.empty()) {
            EXPECT_EQ(messages(), QStringList{QStringLiteral("请输入搜索内容")});
            EXPECT_TRUE(sim().requests().empty());
            EXPECT_EQ(favouritesBox()->isChecked(), c.ticked);
            EXPECT_EQ(rows(), rowsBefore);
            continue;
        }
        EXPECT_TRUE(messages().isEmpty());
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].rawPath, std::string("/liebiao_xm/") + kCredentials + c.wireTail);
        // A search goes over the full list, so the favourites view ends even when it was ticked
        // before.
        EXPECT_FALSE(favouritesBox()->isChecked());
        // An empty ids list means the rows are not checked, as for the single space.
        if (!c.ids.isEmpty()) {
            QStringList ids;
            for (int r = 0; r < rows(); ++r) ids << cell(r, 0);
            EXPECT_EQ(ids, c.ids);
        }
        EXPECT_EQ(searchBox()->text(), c.typed);
    }
}

TEST_F(CataloguePageTest, MenuFollowsTheRowIdAndTheFavouritesBox) {
    // Four IDs around the rule for the menu: 999, an empty one, 1000 and "abc". Only 1000 gets a
    // menu; a number below it, no ID and a word do not.
    const std::string reply =
        gbk("999#c-甲#c-1#c-x#c-0#c+#c-乙#c-1#c-x#c-0#c+1000#c-丙#c-1#c-x#c-0#c+abc#c-丁#c-1#c-x#c-0#c+");
    sim().setNextReply("liebiao_xm", reply);
    clickRefresh();
    ASSERT_EQ(rows(), 4);

    // No current row yet: nothing to offer.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), list()->viewport()->mapToGlobal(QPoint(5, 5)));
    // Sent without a press before it, so no row has become current.
    QApplication::sendEvent(list()->viewport(), &event);
    EXPECT_EQ(openMenu(), nullptr);

    struct Case {
        int row;
        QMenu* menu;
    };
    for (const auto& c : {Case{0, nullptr}, Case{1, nullptr}, Case{2, addMenu()}, Case{3, nullptr}}) {
        SCOPED_TRACE(c.row);
        QMenu* open = rightClick(c.row);
        // The right press moves the current row even where no menu follows.
        EXPECT_EQ(list()->currentIndex().row(), c.row);
        EXPECT_EQ(open, c.menu);
        // An open menu has to be hidden, or openMenu would report it again for the next row.
        if (open) open->hide();
    }

    // The box decides, not the rows: ticked offers removal, even for a row of the full list.
    sim().setNextReply("xiangmu_ysc", gbk("1000#c-丙#c-1#c+999#c-甲#c-1#c+"));
    // The ID rule holds in this view too: 1000 in row 0 is offered removal, 999 in row 1 nothing.
    clickFavourites();
    ASSERT_EQ(rows(), 2);
    QMenu* open = rightClick(0);
    EXPECT_EQ(open, removeMenu());
    if (open) open->hide();
    EXPECT_EQ(rightClick(1), nullptr);
    // One load of each list; opening the menus sends nothing.
    EXPECT_EQ(sim().requests().size(), 2u);
}

TEST_F(CataloguePageTest, AddingAFavouriteMarksTheRowOrShowsTheRefusal) {
    // Loaded once for all cases. Each case uses an ID of its own, so a mark set by one does not
    // disturb the next.
    clickRefresh();
    struct Case {
        const char* what;
        const char* id;
        bool inject;  // false: the simulator answers
        std::string injected;
        bool marks;  // the row gets its "√" now
        QStringList shown;
    };
    // Without a reply one empty message is shown, whereas success shows none. Project 1001 is
    // marked already, so its row stays the same and only the simulator's refusal appears.
    const std::vector<Case> cases{
        {"a name with a full-width space", "1012", false, {}, true, {}},
        {"a send project", "1023", false, {}, true, {}},
        {"refused", "1004", true, gbk("收藏失败，项目不存在"), false, {QStringLiteral("收藏失败，项目不存在")}},
        {"no reply", "1005", true, {}, false, {QString()}},
        {"already a favourite on the server", "1001", false, {}, false, {QStringLiteral("该项目已在收藏列表中")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim().clearRequests();
        Messages::shown().clear();
        const int row = rowOf(QString::fromUtf8(c.id));
        ASSERT_GE(row, 0);
        // Copied before the command, since both the expected request and the expected row are
        // built from it.
        const QStringList before = rowTexts(row);
        if (c.inject) sim().setNextReply("xiangmu_shouchan", c.injected);
        QMenu* menu = rightClick(row);
        ASSERT_EQ(menu, addMenu());
        choose(menu);

        const auto sent = requestsOf("xiangmu_shouchan");
        ASSERT_EQ(sent.size(), 1u);
        // ID, name and price in GBK, joined as in the list replies: for 1004 that is
        // "1004#c-云朵网盘#c-0.80".
        const std::string value = gui::toGbk(before[0]) + "#c-" + gui::toGbk(before[1]) + "#c-" + gui::toGbk(before[2]);
        ASSERT_FALSE(sent[0].params.empty());
        EXPECT_EQ(sent[0].params.back().second, value) << "the three values arrive intact in one parameter";
        // A bare # would start the fragment of a URL and cut the value short, so it must arrive
        // encoded.
        EXPECT_EQ(sent[0].rawPath.find('#'), std::string::npos) << sent[0].rawPath;
        EXPECT_EQ(sim().requests().size(), 1u) << "no reload";
        EXPECT_EQ(messages(), c.shown);
        QStringList expected = before;
        if (c.marks) expected[4] = QStringLiteral("√");
        EXPECT_EQ(rowTexts(row), expected);
    }
    // The simulator's own record agrees with the marks: 1012 and 1023 were stored, while the
    // injected refusal kept 1004 out.
    const auto ids = favouritesOfDemo();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 1012), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 1023), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 1004), ids.end());
}

TEST_F(CataloguePageTest, RemovingAFavouriteDropsTheRowOnlyOnSuccess) {
    clickFavourites();
    ASSERT_EQ(rows(), 7);
    const int row = rowOf(QStringLiteral("1003"));
    ASSERT_GE(row, 0);

    // A refusal is silent and the row stays.
    sim().clearRequests();
    // Unlike adding, a failed removal shows no message, so the row that stays is the only sign of
    // it.
    sim().setNextReply("xiangmu_qxsc", gbk("取消收藏失败"));
    choose(rightClick(row));
    ASSERT_EQ(requestsOf("xiangmu_qxsc").size(), 1u);
    EXPECT_EQ(requestsOf("xiangmu_qxsc")[0].rawPath, std::string("/xiangmu_qxsc/") + kCredentials + "&id=1003");
    EXPECT_EQ(rows(), 7);
    EXPECT_TRUE(messages().isEmpty());

    // Success removes that row alone, behind the progress steps, without a reload.
    std::vector<int> steps;
    // Turns false at the first step that finds the window disabled and stays so. The recorder is
    // connected after the refusal, so steps holds the successful removal alone.
    bool enabledDuring = true;
    QObject::connect(bar(), &QProgressBar::valueChanged, bar(), [&](int value) {
        steps.push_back(value);
        enabledDuring = enabledDuring && window->isEnabled();
    });
    sim().clearRequests();
    QMenu* menu = rightClick(row);
    ASSERT_EQ(menu, removeMenu());
    choose(menu);
    // valueChanged fires only on a change, so the leading 0 means the bar stood at another value
    // before, as it does after a load that ran to 100.
    EXPECT_EQ(steps, (std::vector<int>{0, 20, 40, 60, 80, 100}));
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(bar()->isVisible());
    // The single request is the removal itself; the row is taken out locally and the list is not
    // fetched again.
    EXPECT_EQ(sim().requests().size(), 1u);
    EXPECT_EQ(rows(), 6);
    EXPECT_EQ(rowOf(QStringLiteral("1003")), -1);
    EXPECT_TRUE(messages().isEmpty());
    const auto ids = favouritesOfDemo();
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 1003), ids.end());
}

TEST_F(CataloguePageTest, ShellLoadAndTheApplyButton) {
    // Ticked from code to give loadRequested something to undo: it has to clear the box and load
    // the full list, not the favourites.
    favouritesBox()->setChecked(true);
    page->loadRequested();
    EXPECT_FALSE(favouritesBox()->isChecked());
    EXPECT_EQ(requestsOf("liebiao_xm").size(), 1u);
    EXPECT_GT(rows(), 0);

    QTest::mouseClick(control<QToolButton>("超级按钮1"), Qt::LeftButton);
    // Searched from the window and not from the page, because the dialog is a child of the window.
    auto* apply = window->findChild<ApplyProjectWindow*>();
    ASSERT_NE(apply, nullptr);
    EXPECT_TRUE(apply->isVisible());
    EXPECT_TRUE(apply->isModal());
    EXPECT_EQ(apply->parentWidget(), window.get());
    apply->close();
    // The dialog is destroyed some time after close, once events have run, so this polls for up to
    // five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<ApplyProjectWindow*>() == nullptr, 5000);
}
