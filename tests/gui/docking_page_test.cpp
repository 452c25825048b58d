// The exclusive docking page and the public list against an in-process simulator, on real widgets:
// the loads, the join, delete, pause and resume rules, the three menus, the filter and the joins
// from the public lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "docking/DockingPage.h"
#include "docking/PublicDockingPage.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "support/FakeClock.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace velquin::docking;
using gui::Messages;

namespace {

// The signed-in account as it appears in a request path: "/", the command, "/", then this text,
// with "&d=" and the code added where a command acts on one entry.
const std::string kCredentials = "username=demo01&password=demo123456";

// How a code travels in a request line: GBK text as percent-encoded UTF-8.
std::string wire(const std::string& gbkText) {
    // The conversion to UTF-8 comes first, since the percent signs must stand for UTF-8 bytes and
    // not for GBK ones. A space inside a code becomes %20, so "ZS2026 0303C0003" is expected as
    // "ZS2026%200303C0003".
    return QUrl::toPercentEncoding(QString::fromStdString(text::gbkToUtf8(gbkText))).toStdString();
}

// A docking record of nine fields.
std::string record(const char* status, const std::string& code, const char* name, const char* supply = "10") {
    // "#c-" separates fields, and callers join records with "#c+". The order here is not the order
    // of the columns: status comes first on the wire but fifth in the list. The code is passed on
    // as it is, while status and name are converted from UTF-8 to GBK. There is no field for the
    // type shown in the list; the tests vary it through the name.
    return gbk(status) + "#c-" + code + "#c-" + gbk(name) + "#c-0.50#c-1001#c-" + supply + "#c-shop01#c-2026-03-01#c-1";
}

// Shared ground for the tests of both pages: a signed-in account on the simulator, a window of the
// main window's size, and messages that are answered and recorded instead of waiting for a user.
// The static helpers work on either page's lists and menus.
class DockingTest : public test::SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        // The clock is replaced before a page is built, because the public page takes a reference
        // to it in its constructor.
        signedIn.clock = std::make_shared<test::FakeClock>();
        // The lambda reads the answer each time a question comes up, so a test can switch from Yes
        // to No between two actions. Plain notices are acknowledged whatever the answer is.
        Messages::setAnswerer([this](const gui::ShownMessage& m) { return m.question ? answer : true; });
        window = mainSizedWindow();
    }
    void TearDown() override {
        // The window owns the pages, and they were built on the signed-in platform, so they are
        // destroyed before the base fixture takes its part down.
        window.reset();
        SignedInFixture::TearDown();
    }

    // Waiting until the window is exposed matters for the right clicks, which are sent to the
    // native window and need the layout to be in place.
    void show(QWidget* page) const {
        placePage(page);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The texts come from the model and not from the screen, so a hidden column has its place in
    // the result too. Index 4 is the status in both lists.
    static QStringList rowTexts(QTreeView* list, int row) {
        QStringList texts;
        for (int c = 0; c < list->model()->columnCount(); ++c) texts << list->model()->index(row, c).data().toString();
        return texts;
    }
    static std::vector<QStringList> allRows(QTreeView* list) {
        std::vector<QStringList> rows;
        for (int r = 0; r < list->model()->rowCount(); ++r) rows.push_back(rowTexts(list, r));
        return rows;
    }
    // A negative row stands for no selection. Clearing the selection model drops the current index
    // along with the selection, so neither can name a row afterwards.
    static void select(QTreeView* list, int row) {
        if (row < 0) {
            list->selectionModel()->clear();
            return;
        }
        list->setCurrentIndex(list->model()->index(row, 0));
    }
    // A press and release of the right button through the window system, as the user gives them: on a
    // cell of row, or on the blank space below the rows (row -1). The list moves its selection as the
    // press says; the menu request follows the press.
    static void rightClick(QTreeView* list, int row) {
        // A menu left open by an earlier step would catch the press as a click outside itself, and
        // the list would not see it.
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
        QWidget* viewport = list->viewport();
        // The rectangle of a cell is given in viewport coordinates, as is the blank point 5 pixels
        // above the lower edge. Both are mapped to the window further down, because the events go
        // to the window.
        const QPoint at =
            row >= 0 ? list->visualRect(list->model()->index(row, 1)).center() : QPoint(10, viewport->height() - 5);
        // The blank point has to be blank: with enough rows to fill the list it would fall on a
        // cell, and the test would select a row without noticing.
        ASSERT_TRUE(row >= 0 || !list->indexAt(at).isValid());
        QWindow* window = viewport->window()->windowHandle();
        const QPoint inWindow = viewport->mapTo(viewport->window(), at);
        QTest::mousePress(window, Qt::RightButton, {}, inWindow);
        QTest::mouseRelease(window, Qt::RightButton, {}, inWindow);
    }
    // Only the ampersand that marks the shortcut letter is dropped, so a text such as "刷新(&W)"
    // compares as "刷新(W)". The text is a copy, and the action keeps its own.
    static QStringList itemsOf(const QMenu* menu) {
        QStringList items;
        for (const QAction* a : menu->actions()) items << a->text().remove(u'&');
        return items;
    }
    // Items are chosen by position, counted from 0 in the order that itemsOf lists them. The menu
    // is hidden before the action runs, so that a load or a message started by the action does not
    // meet an open popup. The slots connected directly have finished when this returns.
    static void choose(QMenu* menu, int item) {
        QAction* action = menu->actions().at(item);
        menu->hide();
        action->trigger();
    }

    // Paths are kept in the order of arrival and still percent-encoded, which is why expected
    // codes pass through wire when they hold more than plain letters and digits. Filtering by
    // command lets a test count one kind of request while others go out.
    std::vector<std::string> pathsOf(const std::string& method) const {
        std::vector<std::string> paths;
        for (const auto& r : sim().requests())
            if (r.method == method) paths.push_back(r.rawPath);
        return paths;
    }
    // A question is marked with a leading "?", so one list shows the order of messages and also
    // tells a confirmation from a notice. An empty notice stays in the list as an empty string.
    static QStringList messages() {
        QStringList texts;
        for (const auto& m : Messages::shown()) texts << (m.question ? QStringLiteral("?") : QString()) + m.text;
        return texts;
    }

    // Owner of the pages: the tests hold them as plain pointers, which are valid until TearDown
    // resets this.
    std::unique_ptr<QWidget> window;
};

// ---- the docking page -----------------------------------------------------------------------------

class DockingPageTest : public DockingTest {
protected:
    void SetUp() override {
        DockingTest::SetUp();
        // The page is built after the base SetUp, which makes the window it is parented to.
        page = new DockingPage(signedIn.platform, window.get());
        show(page);
    }
    QTreeView* list() const { return control<QTreeView>(page, "超级列表框_专属列表"); }
    QMenu* menu(const char* title) const { return control<QMenu>(page, title); }
    QLineEdit* codeBox() const { return control<QLineEdit>(page, "编辑框_加入对接"); }
    QGroupBox* panel() const { return control<QGroupBox>(page, "分组框_加入对接"); }
    QProgressBar* bar() const { return control<QProgressBar>(page, "进度条3"); }
    // A click runs the slot before it returns. Loads on this page finish inside it, so the tests
    // can look at the rows straight afterwards without waiting.
    void click(const char* name) const { QTest::mouseClick(control<QAbstractButton>(page, name), Qt::LeftButton); }
    // The result is -1 when no row has the code, so a test can use it both to find a row and to
    // show that one is gone. Codes are compared as the model's own GBK text.
    int rowOf(const std::string& code) const {
        for (int r = 0; r < page->model()->rowCount(); ++r)
            if (page->model()->cellText(r, DockingTableModel::codeColumn) == code) return r;
        return -1;
    }
    // The list as the server would send it, loaded.
    void loadReply(const std::string& reply) const {
        // The reply is put in place before the load that will use it, and it replaces the
        // simulator's own list, so a test can show records the simulator does not have.
        sim().setNextReply("yh_zs_lb", reply);
        page->loadList();
    }
    // Returns the menu that is on screen, or null. Tests compare the pointer, which tells apart
    // menus that have items of the same wording.
    QMenu* openMenu() const {
        for (QMenu* m : {menu("暂停对接"), menu("恢复对接"), menu("专属刷新")})
            if (m->isVisible()) return m;
        return nullptr;
    }

    DockingPage* page = nullptr;
};

TEST_F(DockingPageTest, PageHoldsItsNamedControlsAndStartsEmpty) {
    const QString hint = QStringLiteral("公开专属对接后，将在用户区显示此专属对接，用户可自用加入。");
    for (const auto& [name, text] :
         {std::pair{"超级按钮_加入对接", "加入对接(A)"}, std::pair{"超级按钮_删除对接", "删除对接(S)"},
          std::pair{"超级按钮_专属_刷新", "刷新(R)"}}) {
        auto* b = control<QToolButton>(page, name);
        EXPECT_EQ(b->text().remove(u'&'), QString::fromUtf8(text));
        EXPECT_EQ(b->toolTip(), hint);
        EXPECT_TRUE(b->isVisible());
    }
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(control<QPushButton>(page, "按钮_加入对接")->text(), QStringLiteral("确定"));
    EXPECT_EQ(control<QPushButton>(page, "按钮_加入对接取消")->text(), QStringLiteral("取消"));
    EXPECT_EQ(panel()->findChild<QLabel*>()->text(), QStringLiteral("请输入卡商的对接码："));
    // The labels are compared as one list, so the number and order of the explanations are fixed
    // as well as their words.
    QStringList explanations;
    for (const QLabel* l : control<QGroupBox>(page, "分组框5")->findChildren<QLabel*>()) explanations << l->text();
    EXPECT_EQ(explanations,
              (QStringList{QStringLiteral("1、用户要和卡商对接时请与卡商联系，双方协定价格后由卡商建立对接项。"),
                           QStringLiteral("2、卡商将对接码发给用户，由用户加入专属对接。"),
                           QStringLiteral("3、加入对接后用户该项目的号码只能获取指定卡商"),
                           QStringLiteral("4、同个项目存在多个对接时，随机获取指定的对接")}));
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_TRUE(sim().requests().empty()) << "nothing is loaded before it is asked for";

    const QStringList titles{QStringLiteral("对接码"), QStringLiteral("项目名称"), QStringLiteral("价格"),
                             QStringLiteral("类型"),   QStringLiteral("状态"),     QStringLiteral("供卡数量")};
    // The column order that the row comparisons rely on: code 0, name 1, price 2, type 3, status
    // 4, supply 5.
    const int widths[] = {130, 300, 80, 90, 90, 178};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(page->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        EXPECT_EQ(list()->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(menu("暂停对接")->title(), QStringLiteral("暂停对接"));
    // The positions used with choose come from here: in the pause and resume menus 0 copies, 1
    // pauses or resumes, 2 deletes and 3 refreshes. The third menu has a refresh at 0 and nothing
    // else.
    EXPECT_EQ(itemsOf(menu("暂停对接")), (QStringList{QStringLiteral("复制对接码"), QStringLiteral("暂停对接(Z)"),
                                                      QStringLiteral("删除对接(T)"), QStringLiteral("刷新(W)")}));
    EXPECT_EQ(menu("恢复对接")->title(), QStringLiteral("恢复对接"));
    EXPECT_EQ(itemsOf(menu("恢复对接")), (QStringList{QStringLiteral("复制对接码(Y)"), QStringLiteral("恢复对接(H)"),
                                                      QStringLiteral("删除对接(P)"), QStringLiteral("刷新(K)")}));
    EXPECT_EQ(menu("专属刷新")->title(), QStringLiteral("专属刷新"));
    EXPECT_EQ(itemsOf(menu("专属刷新")), QStringList{QStringLiteral("刷新(Q)")});
}

TEST_F(DockingPageTest, RefreshLoadsTheUserEntriesBehindTheProgressSteps) {
    struct Step {
        int value;
        bool windowEnabled, barVisible;
        int rows;
        std::size_t requests;
    };
    std::vector<Step> steps;
    // The state is recorded at the moment the bar moves, because by the time the click returns the
    // window is enabled again and the bar is hidden.
    QObject::connect(bar(), &QProgressBar::valueChanged, bar(), [&](int value) {
        steps.push_back(
            {value, window->isEnabled(), bar()->isVisible(), page->model()->rowCount(), pathsOf("yh_zs_lb").size()});
    });
    click("超级按钮_专属_刷新");
    // An assertion that stops the test, since the loop below expects exactly the values 20, 40,
    // 60, 80 and 100. The later load through the menu adds to the same list, so the steps are
    // checked before it.
    ASSERT_EQ(steps.size(), 5u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].value, 20 * static_cast<int>(i + 1));
        EXPECT_FALSE(steps[i].windowEnabled);
        EXPECT_TRUE(steps[i].barVisible);
        EXPECT_EQ(steps[i].requests, 0u) << "the request goes out after the last step";
    }
    // No wait is needed before these checks: the window is released and the reply is in the list
    // when the click returns.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(pathsOf("yh_zs_lb"), std::vector<std::string>{"/yh_zs_lb/" + kCredentials});
    EXPECT_EQ(allRows(list()),
              (std::vector<QStringList>{
                  {QStringLiteral("ZS20260301A0001"), QStringLiteral("青橙外卖"), QStringLiteral("0.45"),
                   QStringLiteral("收短信"), QStringLiteral("正常"), QStringLiteral("120")},
                  {QStringLiteral("ZS20260302B0002"), QStringLiteral("星河出行"), QStringLiteral("0.70"),
                   QStringLiteral("发短信"), QStringLiteral("暂停"), QStringLiteral("40")}}));

    // The menu items load too; a reply with no usable record leaves the list empty without a word.
    rightClick(list(), 0);
    ASSERT_NE(openMenu(), nullptr);
    sim().setNextReply("yh_zs_lb", gbk("用户名或密码错误"));
    // Position 3 is the refresh of the pause menu, which row 0 opens because its status is "正常".
    choose(openMenu(), 3);
    // The old rows go even though the reply brought none, so a failed refresh does not leave stale
    // entries on show.
    EXPECT_EQ(page->model()->rowCount(), 0);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(pathsOf("yh_zs_lb").size(), 2u);
}

TEST_F(DockingPageTest, RecordsOfNineFieldsOrMoreBecomeRows) {
    // The first record loses its ninth field by being cut at its last "#c-", and with eight fields
    // it makes no row. The third has a tenth field, which is ignored. A name is cut at its
    // bracket, so "乙(发送号码:106)" becomes "乙" and "(发送)丙" becomes empty, and both give the type
    // "发短信". The closing "#c+" adds no empty row.
    loadReply(record("正常", "ZSEIGHT000001", "甲").substr(0, record("正常", "ZSEIGHT000001", "甲").rfind("#c-")) +
              "#c+" + record("审核中", "ZSNINE0000001", "乙(发送号码:106)") + "#c+" +
              record("暂停", "ZSTEN00000001", "(发送)丙") + "#c-extra#c+");
    EXPECT_EQ(allRows(list()),
              (std::vector<QStringList>{{QStringLiteral("ZSNINE0000001"), QStringLiteral("乙"), QStringLiteral("0.50"),
                                         QStringLiteral("发短信"), QStringLiteral("审核中"), QStringLiteral("10")},
                                        {QStringLiteral("ZSTEN00000001"), QString(), QStringLiteral("0.50"),
                                         QStringLiteral("发短信"), QStringLiteral("暂停"), QStringLiteral("10")}}));
}

TEST_F(DockingPageTest, JoinTrimsTheCodeAndNeedsMoreThanTwelveBytes) {
    struct Case {
        const char* what;
        QString typed;
        std::string sent;  // GBK; empty: nothing goes out
        QStringList shown;
        bool panelOpen;
    };
    // Length is counted in GBK bytes after trimming, and full-width spaces are trimmed too. Six
    // Chinese characters make 12 bytes and are refused on the spot; with a "1" added they make 13
    // and go to the server. The order matters: the last case is refused because the case before it
    // joined the same code on the same simulator.
    const std::vector<Case> cases{
        {"twelve ASCII bytes", QStringLiteral("ZS0123456789"), "", {QStringLiteral("对接码输入错误")}, true},
        {"twelve bytes after trimming",
         QStringLiteral("  ZS0123456789　"),
         "",
         {QStringLiteral("对接码输入错误")},
         true},
        {"six Chinese characters are twelve bytes",
         QStringLiteral("专属对接甲乙"),
         "",
         {QStringLiteral("对接码输入错误")},
         true},
        {"empty", QString(), "", {QStringLiteral("对接码输入错误")}, true},
        {"an unknown code: the server's words",
         QStringLiteral("专属对接甲乙1"),
         gbk("专属对接甲乙1"),
         {QStringLiteral("对接码不存在或已失效")},
         true},
        {"spaces inside stay",
         QStringLiteral(" ZS2026 0303C0003 "),
         "ZS2026 0303C0003",
         {QStringLiteral("对接码不存在或已失效")},
         true},
        {"a public code, trimmed", QStringLiteral(" 　ZS20260303C0003  "), "ZS20260303C0003", {}, false},
        {"the same again",
         QStringLiteral("ZS20260303C0003"),
         "ZS20260303C0003",
         {QStringLiteral("您已加入该专属对接，请勿重复加入")},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the record of requests is emptied here. The entries the account has joined stay, as
        // the last case needs them.
        sim().clearRequests();
        Messages::shown().clear();
        click("超级按钮_加入对接");
        ASSERT_TRUE(panel()->isVisible());
        codeBox()->setText(c.typed);
        click("按钮_加入对接");
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(panel()->isVisible(), c.panelOpen);
        if (c.panelOpen) {
            // After a refusal the box keeps the text exactly as typed, spaces included, so the
            // user can correct it. The trimming applies to what is sent.
            EXPECT_EQ(codeBox()->text(), c.typed);
        }
        if (c.sent.empty()) {
            // The whole request record has to be empty, so a code refused by the page causes
            // neither a join nor a reload.
            EXPECT_TRUE(sim().requests().empty());
            continue;
        }
        EXPECT_EQ(pathsOf("yh_zs_jr"), std::vector<std::string>{"/yh_zs_jr/" + kCredentials + "&d=" + wire(c.sent)});
        // Only a success reloads the list.
        EXPECT_EQ(pathsOf("yh_zs_lb").size(), c.panelOpen ? 0u : 1u);
        if (!c.panelOpen) {
            // The new row comes from the reload, which shows that the server took the join and
            // that the page did not just add a line of its own.
            EXPECT_GE(rowOf(c.sent), 0);
        }
    }
}

TEST_F(DockingPageTest, CancelKeepsTheTypedCodeAndJoinEmptiesItAgain) {
    click("超级按钮_加入对接");
    codeBox()->setText(QStringLiteral("ZS20260303C"));
    click("按钮_加入对接取消");
    EXPECT_FALSE(panel()->isVisible());
    // Cancelling hides the panel and leaves the text alone. The emptying belongs to opening the
    // panel, which the second half shows.
    EXPECT_EQ(codeBox()->text(), QStringLiteral("ZS20260303C"));
    click("超级按钮_加入对接");
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(codeBox()->text().isEmpty());
    EXPECT_TRUE(sim().requests().empty());
}

TEST_F(DockingPageTest, TheOpenedPanelPutsTheCursorInTheCodeBoxAndReturnJoins) {
    click("超级按钮_加入对接");
    // The page is asked for its focus widget instead of asking the box whether it has the focus,
    // so the check does not depend on the window being the active one.
    EXPECT_EQ(page->focusWidget(), codeBox());
    QTest::keyClicks(codeBox(), QStringLiteral("ZS20260303C0003"));
    QTest::keyClick(codeBox(), Qt::Key_Return);
    // Comparing the whole list also shows that Return joins once and not twice.
    EXPECT_EQ(pathsOf("yh_zs_jr"), std::vector<std::string>{"/yh_zs_jr/" + kCredentials + "&d=ZS20260303C0003"});
    EXPECT_FALSE(panel()->isVisible());
}

TEST_F(DockingPageTest, DeleteNeedsASelectedCodeAndAYes) {
    // Two letters and ten digits make 12 bytes, the longest code that is still refused. Deleting
    // it gives the same message as having no row selected, and no question is asked.
    const std::string shortCode = "ZS0123456789";
    struct Case {
        const char* what;
        int row;  // -1: none selected
        bool yes;
        const char* serverReply;  // null: the simulator answers
        QStringList shown;
        bool removed;
    };
    // A null reply leaves the answer to the simulator, while an empty one is sent as it is and
    // must show up as a message with no text. A refusal or an empty reply keeps the row; a success
    // removes it without a further message.
    const std::vector<Case> cases{
        {"no row selected", -1, true, nullptr, {QStringLiteral("请选择要删除的对接")}, false},
        {"a code of twelve bytes", 2, true, nullptr, {QStringLiteral("请选择要删除的对接")}, false},
        {"No to the question", 0, false, nullptr, {QStringLiteral("?删除对接")}, false},
        {"a refusal, shown as it is",
         0,
         true,
         "系统繁忙",
         {QStringLiteral("?删除对接"), QStringLiteral("系统繁忙")},
         false},
        {"an empty reply", 0, true, "", {QStringLiteral("?删除对接"), QString()}, false},
        {"deleted", 0, true, nullptr, {QStringLiteral("?删除对接")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a reset simulator and a freshly loaded list, so a row removed by
        // one case does not change the row numbers of another.
        sim().reset();
        sim().setNextReply("yh_zs_lb", record("正常", "ZS20260301A0001", "甲") + "#c+" +
                                           record("暂停", "ZS20260302B0002", "乙") + "#c+" +
                                           record("正常", shortCode, "丙") + "#c+");
        page->loadList();
        ASSERT_EQ(page->model()->rowCount(), 3);
        // The selection is made after the load, since it refers to the rows just loaded.
        select(list(), c.row);
        sim().clearRequests();
        Messages::shown().clear();
        answer = c.yes;
        if (c.serverReply) sim().setNextReply("yh_zs_sc", gbk(c.serverReply));
        click("超级按钮_删除对接");
        EXPECT_EQ(messages(), c.shown);
        // A request goes out just for row 0 answered with Yes. The cases without a usable code
        // stop before the question, and a No stops after it.
        const bool asked = c.row == 0 && c.yes;
        EXPECT_EQ(pathsOf("yh_zs_sc"),
                  asked ? std::vector<std::string>{"/yh_zs_sc/" + kCredentials + "&d=ZS20260301A0001"}
                        : std::vector<std::string>{});
        EXPECT_EQ(rowOf("ZS20260301A0001") >= 0, !c.removed);
        // The row is taken out of the model on the spot, leaving 2 of 3, and the check below shows
        // that no list request stood behind it.
        EXPECT_EQ(page->model()->rowCount(), c.removed ? 2 : 3);
        EXPECT_TRUE(pathsOf("yh_zs_lb").empty()) << "a delete never reloads";
    }
}

TEST_F(DockingPageTest, TheMenuFollowsTheSelectedRowsCodeAndStatus) {
    // The rows cover the choices: a normal one, a paused one, one under review, a paused one
    // without a code, and a paused one whose code has 4 bytes.
    loadReply(record("正常", "ZS20260301A0001", "甲") + "#c+" + record("暂停", "ZS20260302B0002", "乙") + "#c+" +
              record("审核中", "ZS20260309X0009", "丙") + "#c+" + record("暂停", "", "丁") + "#c+" +
              record("暂停", "ZS01", "戊"));
    struct Case {
        int row;
        QMenu* menu;
    };
    // The last: blank space right after a row was pressed; the menu follows the selection, not the
    // row that was current.
    const std::vector<Case> cases{{-1, menu("专属刷新")}, {0, menu("暂停对接")}, {1, menu("恢复对接")},
                                  {2, menu("暂停对接")},  {3, menu("专属刷新")}, {4, menu("恢复对接")},
                                  {-1, menu("专属刷新")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        rightClick(list(), c.row);
        EXPECT_EQ(openMenu(), c.menu);
        if (openMenu()) openMenu()->hide();
    }

    // "暂停对接(Z)" acts only on "正常"; on any other status it does nothing at all.
    Messages::shown().clear();
    sim().clearRequests();
    rightClick(list(), 2);
    choose(openMenu(), 1);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(sim().requests().empty());

    // A code of twelve bytes or fewer cannot be paused or resumed.
    rightClick(list(), 4);
    choose(openMenu(), 1);
    // Row 4 is already paused, yet pausing it reports the failure instead of staying silent as it
    // did for row 2. The length of the code is therefore checked before the status.
    page->pauseSelected();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("操作对接失败"), QStringLiteral("操作对接失败")}));
    EXPECT_TRUE(sim().requests().empty());
}

TEST_F(DockingPageTest, PauseThenResumeWithoutReloading) {
    page->loadList();
    const int row = rowOf("ZS20260301A0001");
    ASSERT_GE(row, 0);
    // The request of the first load is dropped, so that the check for no reload further down
    // counts from here.
    sim().clearRequests();

    rightClick(list(), row);
    ASSERT_EQ(openMenu(), menu("暂停对接"));
    choose(openMenu(), 1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("?暂停对接")});
    // The status cell changes by itself after the server accepts, with no new list. The next right
    // click relies on this, as the menu is chosen from that cell.
    EXPECT_EQ(page->model()->cellText(row, DockingTableModel::statusColumn), gbk("暂停"));

    rightClick(list(), row);
    ASSERT_EQ(openMenu(), menu("恢复对接"));
    choose(openMenu(), 1);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("?暂停对接"), QStringLiteral("?恢复对接")}));
    EXPECT_EQ(page->model()->cellText(row, DockingTableModel::statusColumn), gbk("正常"));

    // The request does not say which direction is meant: the server turns the status round. The
    // page therefore has to know the present status before it sends.
    const std::string flip = "/yh_zs_fhzt/" + kCredentials + "&d=ZS20260301A0001";
    EXPECT_EQ(pathsOf("yh_zs_fhzt"), (std::vector<std::string>{flip, flip})) << "one request for both directions";
    EXPECT_TRUE(pathsOf("yh_zs_lb").empty());

    // A refusal is shown as it is and the cell stays; No sends nothing.
    sim().setNextReply("yh_zs_fhzt", gbk("操作太频繁"));
    page->pauseSelected();
    answer = false;
    page->pauseSelected();
    // The first two messages belong to the pause and resume above. Of the three that follow, the
    // refused attempt gives a question and the server's words, and the one answered No gives a
    // question alone.
    EXPECT_EQ(messages().mid(2),
              (QStringList{QStringLiteral("?暂停对接"), QStringLiteral("操作太频繁"), QStringLiteral("?暂停对接")}));
    EXPECT_EQ(page->model()->cellText(row, DockingTableModel::statusColumn), gbk("正常"));
    // Two accepted changes and the refused one make three requests; the No added none.
    EXPECT_EQ(pathsOf("yh_zs_fhzt").size(), 3u);
}

TEST_F(DockingPageTest, CopyCodeTakesTheSelectedCode) {
    page->loadList();
    // A known text is placed first, so that a copy without a selection can be seen to leave the
    // clipboard untouched instead of emptying it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    rightClick(list(), -1);
    page->copyCode();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    rightClick(list(), 1);
    ASSERT_EQ(openMenu(), menu("恢复对接"));
    choose(openMenu(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ZS20260302B0002"));
}

// ---- the public list ------------------------------------------------------------------------------

class PublicDockingTest : public DockingTest {
protected:
    void SetUp() override {
        DockingTest::SetUp();
        // Unlike the docking page, this one also takes a clock, and the fixture's fake one is
        // handed over by reference.
        page = new PublicDockingPage(signedIn.platform, *signedIn.clock, window.get());
        show(page);
    }
    QLineEdit* searchBox() const { return control<QLineEdit>(page, "编辑框_公开搜索"); }
    QProgressBar* bar() const { return control<QProgressBar>(page, "进度条7"); }
    // Two lists share one place on the page: this one holds what the server sent, and the other
    // shows the rows that match the search text while there is one.
    QTreeView* publicList() const { return control<QTreeView>(page, "超级列表框_公开专属列表"); }
    QTreeView* resultList() const { return control<QTreeView>(page, "超级列表框_公开专属列表1"); }
    QMenu* publicMenu() const { return control<QMenu>(page, "公开加入专属"); }
    QMenu* resultMenu() const { return control<QMenu>(page, "专属"); }
    void load(const std::string* reply = nullptr) const {
        if (reply) sim().setNextReply("yh_zs_gk_lb", *reply);
        // The spy is created before the load starts, so the signal cannot be missed. The load runs
        // in a worker, and waiting on the spy keeps the event loop turning until the result is in.
        // Without a reply given, the simulator sends its own public list.
        QSignalSpy finished(page, &PublicDockingPage::loadFinished);
        ASSERT_TRUE(page->startLoad());
        ASSERT_TRUE(finished.wait(10000));
    }
    static QStringList codes(QTreeView* list) {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r) out << list->model()->index(r, 0).data().toString();
        return out;
    }
    QMenu* openMenu() const {
        for (QMenu* m : {publicMenu(), resultMenu()})
            if (m->isVisible()) return m;
        return nullptr;
    }

    PublicDockingPage* page = nullptr;
};

TEST_F(PublicDockingTest, PageHoldsItsNamedControlsAndStartsEmpty) {
    EXPECT_EQ(control<QLabel>(page, "透明标签_公开搜索标签1")->text(), QStringLiteral("搜索项目/ID:"));
    EXPECT_EQ(control<QPushButton>(page, "查找")->text(), QStringLiteral("关键字查找"));
    EXPECT_TRUE(publicList()->isVisible());
    EXPECT_FALSE(resultList()->isVisible());
    // The result list lies exactly over the public list, so showing or hiding it is enough to
    // switch between the two.
    EXPECT_EQ(resultList()->geometry(), publicList()->geometry());
    EXPECT_FALSE(bar()->isVisible());
    const QStringList titles{QStringLiteral("对接码"),
                             QStringLiteral("项目名称"),
                             QStringLiteral("价格"),
                             QStringLiteral("类型"),
                             QString(),
                             QStringLiteral("供卡数量")};
    // The status column has width 0 because it is hidden, and its title is empty. It still counts
    // as a column, so the supply stays at index 5 as on the docking page.
    const int widths[] = {150, 300, 80, 80, 0, 280};
    for (QTreeView* list : {publicList(), resultList()}) {
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
            EXPECT_EQ(list->isColumnHidden(c) ? 0 : list->columnWidth(c), widths[c]) << c;
        }
    }
    EXPECT_EQ(publicMenu()->title(), QStringLiteral("公开加入专属"));
    EXPECT_EQ(itemsOf(publicMenu()), (QStringList{QStringLiteral("加入专属(J)"), QStringLiteral("刷新(R)")}));
    EXPECT_EQ(resultMenu()->title(), QStringLiteral("专属"));
    EXPECT_EQ(itemsOf(resultMenu()), QStringList{QStringLiteral("加入专属")});
    EXPECT_TRUE(sim().requests().empty());
}

TEST_F(PublicDockingTest, TheWorkerLoadsBehindTheProgressStepsAndHandsTheFocusBack) {
    auto* focus = new QLineEdit(window.get());  // stands for the toolbar button
    focus->show();
    focus->setFocus();
    // The check at the end means something only if the box really has the focus beforehand.
    // Disabling the window during the load takes it away, so the page has to give it back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focus->hasFocus(); }, 2000));
    std::vector<std::pair<int, bool>> steps;
    // Each value is paired with one flag that holds when the window was disabled and the bar
    // visible at that moment, so a step shown in a usable window would spoil the comparison.
    QObject::connect(bar(), &QProgressBar::valueChanged, bar(),
                     [&](int value) { steps.emplace_back(value, !window->isEnabled() && bar()->isVisible()); });
    QSignalSpy finished(page, &PublicDockingPage::loadFinished);
    page->loadRequested();
    // The load does not end inside the call as it does on the docking page, so the test waits for
    // the signal before it looks at the rows.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(steps, (std::vector<std::pair<int, bool>>{{20, true}, {40, true}, {60, true}, {80, true}, {100, true}}));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_TRUE(focus->hasFocus());
    EXPECT_EQ(pathsOf("yh_zs_gk_lb"), std::vector<std::string>{"/yh_zs_gk_lb/" + kCredentials});
    // The fifth text is empty in each row: the public list does not show the status, although the
    // server sends one.
    EXPECT_EQ(allRows(publicList()),
              (std::vector<QStringList>{
                  {QStringLiteral("ZS20260303C0003"), QStringLiteral("云朵网盘"), QStringLiteral("0.75"),
                   QStringLiteral("收短信"), QString(), QStringLiteral("300")},
                  {QStringLiteral("ZS20260304D0004"), QStringLiteral("青橙外卖注册"), QStringLiteral("0.65"),
                   QStringLiteral("发短信"), QString(), QStringLiteral("25")},
                  {QStringLiteral("ZS20260305E0005"), QStringLiteral("小麦优选"), QStringLiteral("0.28"),
                   QStringLiteral("收短信"), QString(), QStringLiteral("80")}}));

    // "刷新(R)" loads again; a reply without records leaves the list empty, without a word.
    publicList()->setCurrentIndex(publicList()->model()->index(0, 0));
    rightClick(publicList(), 0);
    ASSERT_EQ(openMenu(), publicMenu());
    sim().setNextReply("yh_zs_gk_lb", "");
    choose(openMenu(), 1);
    // The same spy serves again, since wait looks for a new signal and not for the one already
    // counted.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(page->publicModel()->rowCount(), 0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PublicDockingTest, TheFilterSearchesColumnsOneToFiveAndListsEachRowOnce) {
    // The first name is cut to "星河出行" and gives the type "发短信". Each record also carries the same
    // price and the same date, which lets the cases below tell a searched field from one that is
    // not.
    const std::string reply = record("正常", "ZSALPHA000001", "星河出行(发送号码:1)", "11") + "#c+" +
                              record("暂停", "ZSBETA0000002", "青橙外卖2号", "22") + "#c+" +
                              record("正常", "ZSGAMMA000003", "青橙外卖注册", "33") + "#c+";
    load(&reply);
    struct Case {
        QString typed;
        QStringList found;
    };
    // "2" finds a single entry, through both "青橙外卖2号" and the supply 22, and lists it once. The
    // dates of the other records hold a 2 as well, but a date is not a column and does not match.
    // "0.50" matches all three through the price.
    const std::vector<Case> cases{
        {QStringLiteral("ZSALPHA"), {}},  // the code column is not searched
        {QStringLiteral("青橙"), {QStringLiteral("ZSBETA0000002"), QStringLiteral("ZSGAMMA000003")}},
        {QStringLiteral("0.50"),
         {QStringLiteral("ZSALPHA000001"), QStringLiteral("ZSBETA0000002"), QStringLiteral("ZSGAMMA000003")}},
        {QStringLiteral("发短信"), {QStringLiteral("ZSALPHA000001")}},
        {QStringLiteral("收短信"), {QStringLiteral("ZSBETA0000002"), QStringLiteral("ZSGAMMA000003")}},
        {QStringLiteral("暂停"), {QStringLiteral("ZSBETA0000002")}},  // the hidden status column
        {QStringLiteral("2"), {QStringLiteral("ZSBETA0000002")}},     // name and supply: one row
        {QStringLiteral("发送号码"), {}},                             // the shortened name is searched
        {QStringLiteral("zsbeta"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Clearing first makes sure that the next text is a change: setting a text equal to the
        // present one would send no signal, and the filter would not run.
        searchBox()->clear();
        searchBox()->setText(c.typed);
        EXPECT_TRUE(resultList()->isVisible());
        EXPECT_EQ(codes(resultList()), c.found);
        // The status can be searched but must not be seen, so its cell is empty in the results
        // even for the row that "暂停" found.
        for (int r = 0; r < page->resultModel()->rowCount(); ++r)
            EXPECT_TRUE(page->resultModel()->index(r, DockingTableModel::statusColumn).data().toString().isEmpty());
    }

    // A load meanwhile leaves the result as it was until the text changes.
    searchBox()->setText(QStringLiteral("青橙"));
    const std::string other = record("正常", "ZSDELTA000004", "青橙其他") + "#c+";
    load(&other);
    // The results are rows of their own and not a live view of the public list, so the entries
    // found before the load are still there although the public list has been replaced.
    EXPECT_EQ(codes(resultList()), (QStringList{QStringLiteral("ZSBETA0000002"), QStringLiteral("ZSGAMMA000003")}));
    // The cursor stands at the end after setText, so Backspace leaves "青". That is a new text, and
    // the filter runs over the newly loaded rows.
    QTest::keyClick(searchBox(), Qt::Key_Backspace);
    EXPECT_EQ(codes(resultList()), QStringList{QStringLiteral("ZSDELTA000004")});

    // Cleared: the result list goes and the public list shows as it is.
    searchBox()->clear();
    EXPECT_FALSE(resultList()->isVisible());
    EXPECT_TRUE(publicList()->isVisible());
    // The public list shows the second load, not the first: searching and clearing do not put old
    // rows back.
    EXPECT_EQ(codes(publicList()), QStringList{QStringLiteral("ZSDELTA000004")});
}

TEST_F(PublicDockingTest, JoiningFromEitherListSendsTheTrimmedCodeAndShowsTheReply) {
    // The first code has a space on each side, to show that it is trimmed before it is sent. The
    // other rows hold a code of 4 bytes, one of spaces and one that is empty.
    const std::string reply = record("正常", " ZS20260303C0003 ", "云朵网盘") + "#c+" + record("正常", "ZS01", "短码") +
                              "#c+" + record("正常", "   ", "空码") + "#c+" + record("正常", "", "无码") + "#c+";
    load(&reply);
    struct Case {
        const char* what;
        bool results;
        int row;
        std::string sent;  // empty: no menu, nothing sent
        QString shown;
    };
    // The order matters: the last case is told that the entry is already joined because the first
    // case joined it. The 4-byte code does go out here, and it is the server that refuses it. A
    // success is shown as a message too, whereas the docking page stays silent and closes its
    // panel.
    const std::vector<Case> cases{
        {"trimmed, success shown too", false, 0, "ZS20260303C0003", QStringLiteral("加入专属对接成功")},
        {"blank space after that row", false, -1, "", {}},
        {"no 12-byte rule here", false, 1, "ZS01", QStringLiteral("对接码格式错误")},
        {"a code of spaces", false, 2, "", {}},
        {"no code", false, 3, "", {}},
        {"from the result list", true, 0, "ZS20260303C0003", QStringLiteral("您已加入该专属对接，请勿重复加入")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // "云朵" occurs in the first name alone, so row 0 of the result list is the same entry as
        // row 0 of the public list.
        if (c.results) searchBox()->setText(QStringLiteral("云朵"));
        QTreeView* list = c.results ? resultList() : publicList();
        sim().clearRequests();
        Messages::shown().clear();
        rightClick(list, c.row);
        if (c.sent.empty()) {
            // Where there is no code to join, no menu opens at all. The join is then called
            // directly, to show that it checks the selection itself and does not rely on the menu
            // being absent.
            EXPECT_EQ(openMenu(), nullptr);
            page->joinFromPublicList();
            EXPECT_TRUE(sim().requests().empty()) << "a join acts on the selected row only";
            continue;
        }
        ASSERT_EQ(openMenu(), c.results ? resultMenu() : publicMenu());
        choose(openMenu(), 0);
        EXPECT_EQ(pathsOf("yh_zs_jr"), std::vector<std::string>{"/yh_zs_jr/" + kCredentials + "&d=" + c.sent});
        EXPECT_EQ(messages(), QStringList{c.shown});
        EXPECT_TRUE(pathsOf("yh_zs_gk_lb").empty()) << "neither list is loaded again";
    }
}

}  // namespace

namespace {

// A new user joins a public entry, finds it in the docking list after a refresh, pauses, resumes and
// deletes it: both pages on one account, as the main window holds them.
TEST_F(DockingTest, ANewUserJoinsAPublicEntryAndWorksIt) {
    // The account must exist on the simulator and be set as the signed-in one before the pages
    // send anything, because the paths expected at the end carry its name and password.
    sim().addAccount("newuser01", "secret12");
    signedIn.account.userName = "newuser01";
    signedIn.account.password = "secret12";
    auto* publicPage = new PublicDockingPage(signedIn.platform, *signedIn.clock, window.get());
    auto* dockingPage = new DockingPage(signedIn.platform, window.get());
    show(publicPage);
    // The docking page is also a child of the window and would appear with it, so it gets its
    // place by hand and is hidden until its turn comes.
    dockingPage->setGeometry(0, 80, 920, 512);
    dockingPage->hide();

    QSignalSpy loaded(publicPage, &PublicDockingPage::loadFinished);
    publicPage->loadRequested();
    ASSERT_TRUE(loaded.wait(10000));
    ASSERT_GT(publicPage->publicModel()->rowCount(), 0);
    QMenu* publicMenu = control<QMenu>(publicPage, "公开加入专属");
    rightClick(control<QTreeView>(publicPage, "超级列表框_公开专属列表"), 0);
    ASSERT_TRUE(publicMenu->isVisible());
    choose(publicMenu, 0);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("加入专属对接成功")});

    publicPage->hide();
    dockingPage->show();
    // The public page needed a wait for its worker, but this load is complete when the call
    // returns, and the rows can be compared at once.
    dockingPage->loadRequested();
    QTreeView* list = control<QTreeView>(dockingPage, "超级列表框_专属列表");
    // The list holds the joined entry and nothing else, since the account is new. The status "正常",
    // which the public list left blank, is shown here.
    ASSERT_EQ(allRows(list), (std::vector<QStringList>{{QStringLiteral("ZS20260303C0003"), QStringLiteral("云朵网盘"),
                                                        QStringLiteral("0.75"), QStringLiteral("收短信"),
                                                        QStringLiteral("正常"), QStringLiteral("300")}}));
    select(list, 0);
    dockingPage->pauseSelected();
    EXPECT_EQ(rowTexts(list, 0).at(4), QStringLiteral("暂停"));
    dockingPage->resumeSelected();
    EXPECT_EQ(rowTexts(list, 0).at(4), QStringLiteral("正常"));
    dockingPage->deleteSelected();
    // This first check sees the row removed from the page's own model. The load after it asks the
    // server.
    EXPECT_EQ(list->model()->rowCount(), 0);
    dockingPage->loadList();
    EXPECT_EQ(list->model()->rowCount(), 0) << "gone on the server too";

    const std::string credentials = "username=newuser01&password=secret12";
    const std::string code = "&d=ZS20260303C0003";
    std::vector<std::string> sent;
    for (const auto& r : sim().requests()) sent.push_back(r.rawPath);
    // The whole record is compared, in order, so an extra reload after the join, the pause, the
    // resume or the delete would fail the test. The two equal "yh_zs_fhzt" lines are the pause and
    // the resume.
    EXPECT_EQ(sent, (std::vector<std::string>{"/yh_zs_gk_lb/" + credentials, "/yh_zs_jr/" + credentials + code,
                                              "/yh_zs_lb/" + credentials, "/yh_zs_fhzt/" + credentials + code,
                                              "/yh_zs_fhzt/" + credentials + code, "/yh_zs_sc/" + credentials + code,
                                              "/yh_zs_lb/" + credentials}));
}

}  // namespace
