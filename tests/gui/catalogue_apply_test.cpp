// The project application window against an in-process simulator: the two pages, the checks of
// empty boxes, the encoded request and which boxes an accepted application empties.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "base/Text.h"
#include "catalogue/ApplyProjectWindow.h"
#include "gui/Messages.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace velquin::catalogue;
using gui::Messages;

namespace {

// Method and credentials that open each request here; the cases add what follows.
const std::string kPath = "/sq_dx/username=demo01&password=demo123456";

class ApplyProjectWindowTest : public test::SignedInFixture {
protected:
    // The base runs first because the window is built on its signedIn.platform.
    void SetUp() override {
        SignedInFixture::SetUp();
        window = shown(std::make_unique<ApplyProjectWindow>(signedIn.platform));
    }
    void TearDown() override {
        // The window goes before the base is torn down, since it was constructed on the platform
        // held there.
        window.reset();
        SignedInFixture::TearDown();
    }

    // Looks a control up by object name below this test's window, so the tests name only the
    // control.
    template <class W>
    W* control(const char* utf8Name) const {
        return SignedInFixture::control<W>(window.get(), utf8Name);
    }

    // The two boxes and the button of one page.
    struct Page {
        // Plain pointers to widgets of the window; they are of no use after TearDown resets it.
        QLineEdit* name;
        QPlainTextEdit* detail;
        QPushButton* submit;
    };
    Page receivePage() const {
        return {control<QLineEdit>("编辑框_收码项目名"), control<QPlainTextEdit>("编辑框_收码短信模板"),
                control<QPushButton>("按钮_收码添加")};
    }
    Page sendPage() const {
        return {control<QLineEdit>("编辑框_发码项目名称"), control<QPlainTextEdit>("编辑框_发码发送号码"),
                control<QPushButton>("按钮_发码添加")};
    }
    // Index 0 is the receive page and any other value the send page, the same split as in submit.
    Page pageOf(int index) const { return index == 0 ? receivePage() : sendPage(); }

    // Shows the page through its radio button and presses its "确定".
    void submit(int index) const {
        QTest::mouseClick(control<QRadioButton>(index == 0 ? "单选框1" : "单选框2"), Qt::LeftButton);
        QTest::mouseClick(pageOf(index).submit, Qt::LeftButton);
    }

    std::unique_ptr<ApplyProjectWindow> window;
};

}  // namespace

TEST_F(ApplyProjectWindowTest, WindowShowsTwoPagesTurnedByTheRadioButtons) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("申请项目  客服QQ：800012345"));
    EXPECT_EQ(window->size(), QSize(401, 242));
    auto* pages = control<QTabWidget>("高级选择夹2");
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->geometry(), QRect(2, 21, 392, 192));
    EXPECT_EQ(pages->tabText(0), QStringLiteral("收码短信"));
    // The trailing space belongs to the tab's text.
    EXPECT_EQ(pages->tabText(1), QStringLiteral("发码短信 "));
    auto* receive = control<QRadioButton>("单选框1");
    auto* send = control<QRadioButton>("单选框2");
    EXPECT_EQ(receive->text(), QStringLiteral("收短信"));
    EXPECT_EQ(send->text(), QStringLiteral("发短信"));
    EXPECT_EQ(receive->geometry(), QRect(111, 4, 56, 16));
    EXPECT_EQ(send->geometry(), QRect(215, 4, 56, 16));
    EXPECT_EQ(receivePage().detail->geometry(), QRect(62, 28, 236, 88));
    EXPECT_EQ(sendPage().submit->geometry(), QRect(318, 4, 71, 24));
    EXPECT_EQ(control<QLabel>("透明标签94")->text(),
              QStringLiteral("    项目名称：项目名称必填，做什么项目填什么名字。"));
    EXPECT_EQ(control<QLabel>("透明标签90")->text(),
              QStringLiteral("短信模板：用自己手机号去该网站或APP接收一条短信 如：\n\n"
                             "(XXX你好感谢你注册XXX会员你获得的6位验证码是352156) "));
    EXPECT_EQ(control<QLabel>("透明标签95")->text(), QStringLiteral("项目名称：项目名称必填(如XXX注册-登录)"));
    EXPECT_EQ(control<QLabel>("透明标签96")->text(),
              QStringLiteral("发送号码：如（106**）\n\n多个发送号码用#隔开如（106**#106**）"));

    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(receive->isChecked());
    // Typed before the page is turned and read back after it returns, to show that hiding a page
    // does not clear its boxes.
    receivePage().name->setText(QStringLiteral("甲"));
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_TRUE(sendPage().name->isVisible());
    EXPECT_FALSE(receivePage().name->isVisible());
    QTest::mouseClick(receive, Qt::LeftButton);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(receivePage().name->text(), QStringLiteral("甲")) << "typing stays when the page turns";
    // Turning pages and typing send nothing by themselves.
    EXPECT_TRUE(sim().requests().empty());
}

TEST_F(ApplyProjectWindowTest, EmptyBoxesAreNamedAndNothingIsSent) {
    struct Case {
        int page;
        QString name;
        QString detail;
        QString message;
    };
    // With both boxes empty the message names the project name, so that box is checked before the
    // detail. The second message depends on the page: a template on page 0, a sending number on
    // page 1.
    const std::vector<Case> cases{
        {0, {}, {}, QStringLiteral("请输入项目名称")},
        {0, {}, QStringLiteral("验证码123456"), QStringLiteral("请输入项目名称")},
        {0, QStringLiteral("甲"), {}, QStringLiteral("请输入短信模板")},
        {1, {}, QStringLiteral("10690"), QStringLiteral("请输入项目名称")},
        {1, QStringLiteral("乙"), {}, QStringLiteral("请输入发送号码")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " on page " + std::to_string(c.page));
        // The message log is shared by the cases; clearing it lets the comparison below demand
        // exactly one message.
        Messages::shown().clear();
        const Page p = pageOf(c.page);
        p.name->setText(c.name);
        p.detail->setPlainText(c.detail);
        submit(c.page);
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(p.name->text(), c.name);
        EXPECT_EQ(p.detail->toPlainText(), c.detail);
    }
    // The loop does not clear the request log, so this one check covers all five cases.
    EXPECT_TRUE(sim().requests().empty());
}

TEST_F(ApplyProjectWindowTest, AcceptedApplicationEmptiesOnlyTheSubmittedPage) {
    struct Case {
        int page;
        QString name;
        QString detail;
        std::string wire;  // after the credentials
    };
    // Each byte of the UTF-8 text goes out as a percent sign and two hex digits, even letters and
    // digits: "Ab1" becomes %41%62%31. The receive page sends its detail as dx with l=1, the send
    // page as hm with l=2.
    const std::vector<Case> cases{
        // Two Chinese characters are six groups; a line break goes as CR LF, each byte with its zero.
        {0, QStringLiteral("微信"), QStringLiteral("a\nb"), "&m=%E5%BE%AE%E4%BF%A1&dx=%61%0D%0A%62&l=1"},
        {1, QStringLiteral("Ab1"), QStringLiteral("106#107"), "&m=%41%62%31&hm=%31%30%36%23%31%30%37&l=2"},
        // Spaces are text like any other: the platform decides.
        {0, QStringLiteral(" 新"), QStringLiteral("码 1"), "&m=%20%E6%96%B0&dx=%E7%A0%81%20%31&l=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        sim().clearRequests();
        Messages::shown().clear();
        // The page that is not submitted is filled as well, so that emptying too much would show.
        const int other = 1 - c.page;
        pageOf(other).name->setText(QStringLiteral("别的"));
        pageOf(other).detail->setPlainText(QStringLiteral("10690"));
        pageOf(c.page).name->setText(c.name);
        pageOf(c.page).detail->setPlainText(c.detail);

        submit(c.page);
        // Fatal, because the next line reads the first logged request.
        ASSERT_EQ(sentPaths(), std::vector<std::string>{kPath + c.wire});
        EXPECT_EQ(sim().requests()[0].port, sim().ports().project);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("审核中")});
        EXPECT_TRUE(pageOf(c.page).name->text().isEmpty());
        EXPECT_TRUE(pageOf(c.page).detail->toPlainText().isEmpty());
        EXPECT_EQ(pageOf(other).name->text(), QStringLiteral("别的"));
        EXPECT_EQ(pageOf(other).detail->toPlainText(), QStringLiteral("10690"));
        EXPECT_TRUE(window->isVisible());
    }
    // clearRequests empties only the log, not the simulator's state, so the applications of the
    // three cases add up here.
    EXPECT_EQ(sim().state().applications, cases.size());
}

TEST_F(ApplyProjectWindowTest, AnyOtherReplyIsShownAndTheBoxesKeepTheirText) {
    struct Case {
        const char* what;
        int page;
        QString name;
        QString detail;
        // True replaces the simulator's answer with the reply text below; false lets the simulator
        // judge the application, and the reply is not used.
        bool inject;
        std::string reply;
        QString shown;
    };
    // The first two refusals come from the simulator itself: "abc" is no valid number, and "青橙外卖"
    // is already in its list. The third reply begins with the accepted text "审核中" but goes on, so
    // it shows that only the exact text counts as acceptance.
    const std::vector<Case> cases{
        {"the platform refuses",
         1,
         QStringLiteral("新项目"),
         QStringLiteral("abc"),
         false,
         {},
         QStringLiteral("申请失败，发送号码格式不正确")},
        {"a name already listed",
         0,
         QStringLiteral("青橙外卖"),
         QStringLiteral("验证码1234"),
         false,
         {},
         QStringLiteral("申请失败，该项目已存在")},
        {"more than the accepted text", 0, QStringLiteral("新项目"), QStringLiteral("验证码1234"), true,
         gbk("审核中，请等待"), QStringLiteral("审核中，请等待")},
        {"no reply", 1, QStringLiteral("新项目"), QStringLiteral("10690"), true, {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim().clearRequests();
        Messages::shown().clear();
        // Set before submit, as the request is sent and answered during the click.
        if (c.inject) sim().setNextReply("sq_dx", c.reply);
        const Page p = pageOf(c.page);
        p.name->setText(c.name);
        p.detail->setPlainText(c.detail);
        submit(c.page);
        EXPECT_EQ(sim().requests().size(), 1u);
        // With no reply there is still one message, an empty one, so the expected list holds one
        // empty string and is not itself empty.
        EXPECT_EQ(messages(), QStringList{c.shown});
        // After anything but acceptance the boxes keep their text, so the user can correct it and
        // send again.
        EXPECT_EQ(p.name->text(), c.name);
        EXPECT_EQ(p.detail->toPlainText(), c.detail);
    }
}
