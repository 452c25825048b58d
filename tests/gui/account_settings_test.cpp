// The password, profile and security-question windows against the simulator: their checks in order,
// what is sent (whole request lines), and what a success leaves in the account and the next opening.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/ChangePasswordWindow.h"
#include "account/ProfileWindow.h"
#include "account/SecuritySettingsWindow.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace velquin::account;

namespace {

// Fills in the account dialogs, presses save and compares the message, the logged request line,
// the boxes afterwards and the stored account. Two copies of the account matter: the one this run
// holds in signedIn.account, which fills the windows, and the simulator's, which judges requests.
// Input errors are caught in a window before anything is sent; a wrong security answer is found
// only by the simulator. Text is sent without spaces and percent-encoded as UTF-8, while account
// fields hold GBK bytes. Cases that change the password must reset the simulator, because requests
// keep carrying these credentials.
const std::string kUser = "username=demo01&password=demo123456";
const std::string kBlue = "%E8%93%9D%E8%89%B2";  // 蓝色, demo01's answer

// Collects the entries in display order, so a comparison checks their number, text and order
// together.
QStringList items(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
}

// Each test starts signed in with the demo profile, whose question and contact data the windows
// are expected to show.
class AccountSettingsTest : public test::SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        withDemoProfile();
    }
};

TEST_F(AccountSettingsTest, WindowsOpenFilledFromTheAccount) {
    const QString question = QStringLiteral("你喜欢的颜色？");
    const auto password = shown(std::make_unique<ChangePasswordWindow>(signedIn.platform));
    EXPECT_EQ(password->windowTitle(), QStringLiteral("修改密码"));
    EXPECT_EQ(password->size(), QSize(261, 209));
    auto* passwordQuestion = control<QComboBox>(password.get(), "组合框_修改密码_安全问题");
    // The list offers only the account's own question, so there is nothing else to choose.
    EXPECT_EQ(items(passwordQuestion), QStringList{question});
    EXPECT_EQ(passwordQuestion->currentIndex(), 0);
    // focusWidget() names the child that has or would get the focus, so the check does not depend
    // on this window being the active one while others open.
    EXPECT_EQ(password->focusWidget(), control<QLineEdit>(password.get(), "编辑框_修改密码_安全答案"));
    for (const char* box : {"编辑框_修改密码_新密码", "编辑框_修改密码_确认码"})
        EXPECT_EQ(control<QLineEdit>(password.get(), box)->echoMode(), QLineEdit::Password) << box;
    EXPECT_EQ(control<QPushButton>(password.get(), "按钮_修改密码_保存")->text(), QStringLiteral("确定"));

    const auto profile = shown(std::make_unique<ProfileWindow>(signedIn.platform, signedIn.account));
    EXPECT_EQ(profile->windowTitle(), QStringLiteral("个人信息"));
    EXPECT_EQ(profile->size(), QSize(324, 258));
    // Controls are looked up by exact object name, and the names here differ: the question list
    // has 个人资料 where the edit boxes and the button have 个人资. Making them alike on one side only
    // would break the lookup.
    EXPECT_EQ(items(control<QComboBox>(profile.get(), "组合框_修改个人资料_安全问题")), QStringList{question});
    EXPECT_EQ(profile->focusWidget(), control<QLineEdit>(profile.get(), "编辑框_修改个人资_安全答案"));
    // The other boxes come filled from the account, but the answer must be typed anew.
    EXPECT_EQ(boxText(profile.get(), "编辑框_修改个人资_安全答案"), QString());
    EXPECT_EQ(boxText(profile.get(), "编辑框_修改个人资_联系QQ"), QStringLiteral("12345678"));
    EXPECT_EQ(boxText(profile.get(), "编辑框_修改个人资_真实姓名"), QStringLiteral("张三"));
    EXPECT_EQ(boxText(profile.get(), "编辑框_修改个人资_支付宝"), QStringLiteral("demo01@example.com"));

    const auto security = shown(std::make_unique<SecuritySettingsWindow>(signedIn.platform, signedIn.account));
    EXPECT_EQ(security->windowTitle(), QStringLiteral("安全设置"));
    EXPECT_EQ(security->size(), QSize(336, 228));
    EXPECT_EQ(items(control<QComboBox>(security.get(), "组合框_修改安全信息_旧问题")), QStringList{question});
    auto* newQuestion = control<QComboBox>(security.get(), "组合框_修改安全信息_新问题");
    // The order matters: a later test picks its question by index, and index 0 is the choice on
    // opening.
    EXPECT_EQ(items(newQuestion),
              (QStringList{QStringLiteral("你初中的老师叫什么？"), QStringLiteral("你喜欢的颜色？"),
                           QStringLiteral("你小学的学号是多少？"), QStringLiteral("你的梦想是什么？")}));
    EXPECT_EQ(newQuestion->currentIndex(), 0);
    EXPECT_EQ(security->focusWidget(), control<QLineEdit>(security.get(), "编辑框_修改安全信息_旧答案"));
    // Three windows were opened without one request, so their contents come from what the run
    // already holds.
    EXPECT_TRUE(sentPaths().empty());
}

// The checks run in the order answer, new password length, confirmation length, equality. The
// first that fails gives the only message and nothing is sent.
TEST_F(AccountSettingsTest, PasswordChecksRunInOrderAndSendTheSpaceFreeText) {
    struct Case {
        const char* answer;
        const char* newPassword;
        const char* confirmation;
        const char* message;
        std::string wire;  // after the credentials; empty: nothing sent
    };
    const char* tooShortOrLong = "新密码长度不够或新密码长度过长";
    const char* done = "修改成功,请重新登录。";
    // Spaces go first, the full-width one included, so a box of blanks counts as empty and "ab cd
    // ef" becomes abcdef. The new password may then have 6 to 15 bytes: 5 and 16 are refused, 6
    // and 15 pass. The bytes are those of GBK, two per Chinese character: 一二 is 4 and too short,
    // 一二三 is 6 and passes. A count of characters would refuse 一二三 and a count of UTF-8 bytes would
    // accept 一二. A confirmation of 5 bytes fails on length before equality is looked at.
    const std::vector<Case> cases{
        {"", "abcdef", "abcdef", "请输入安全答案", {}},
        {" 　 ", "abcdef", "abcdef", "请输入安全答案", {}},
        {"蓝色", "abcde", "abcde", tooShortOrLong, {}},
        {"蓝色", "abcdefghijklmnop", "abcdefghijklmnop", tooShortOrLong, {}},
        {"蓝色", "一二", "一二", tooShortOrLong, {}},
        {"蓝色", "abcdef", "abcde", "确认码长度不够", {}},
        {"蓝色", "abcdef", "abcdeg", "输入的新密码与确认码不一致", {}},
        {"蓝色", "abcdef", "", "确认码长度不够", {}},
        {"蓝 色", "ab cd ef", "abcdef", done, "&w=" + kBlue + "&p=abcdef"},
        {"蓝色", "abcdefghijklmno", "abcdefghijklmno", done, "&w=" + kBlue + "&p=abcdefghijklmno"},
        {"蓝色", "一二三", "一 二 三", done, "&w=" + kBlue + "&p=%E4%B8%80%E4%BA%8C%E4%B8%89"},
        {"红色", "abcdef", "abcdef", "安全答案错误", "&w=%E7%BA%A2%E8%89%B2&p=abcdef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " / " + c.newPassword + " / " + c.confirmation);
        // Several cases really change the password in the simulator. Without the reset the
        // following requests, still carrying the old one, would be refused for the wrong reason.
        sim().reset();
        forget();
        const auto window = shown(std::make_unique<ChangePasswordWindow>(signedIn.platform));
        type(window.get(), "编辑框_修改密码_安全答案", QString::fromUtf8(c.answer));
        type(window.get(), "编辑框_修改密码_新密码", QString::fromUtf8(c.newPassword));
        type(window.get(), "编辑框_修改密码_确认码", QString::fromUtf8(c.confirmation));
        press(window.get(), "按钮_修改密码_保存");
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(sentPaths(),
                  c.wire.empty() ? std::vector<std::string>{} : std::vector<std::string>{"/xg_mm/" + kUser + c.wire});
        // All three boxes must be empty to count, because some cases leave one of them blank from
        // the start.
        const bool emptied = boxText(window.get(), "编辑框_修改密码_安全答案").isEmpty() &&
                             boxText(window.get(), "编辑框_修改密码_新密码").isEmpty() &&
                             boxText(window.get(), "编辑框_修改密码_确认码").isEmpty();
        // Only a success empties the boxes. The string_view makes this a comparison of text; two
        // const char pointers would be compared by address.
        EXPECT_EQ(emptied, std::string_view(c.message) == done);
        EXPECT_TRUE(window->isVisible());
        // Holds for the successful cases too: the password kept by the run is not replaced.
        EXPECT_EQ(signedIn.account.password, "demo123456");
    }
}

TEST_F(AccountSettingsTest, AChangedPasswordCountsFromTheNextSignIn) {
    const auto window = shown(std::make_unique<ChangePasswordWindow>(signedIn.platform));
    type(window.get(), "编辑框_修改密码_安全答案", QStringLiteral("蓝色"));
    type(window.get(), "编辑框_修改密码_新密码", QStringLiteral("newpass88"));
    type(window.get(), "编辑框_修改密码_确认码", QStringLiteral("newpass88"));
    press(window.get(), "按钮_修改密码_保存");
    // The sign-ins below mean something only if the change went through, so a failure ends the
    // test here.
    ASSERT_EQ(messages(), QStringList{QStringLiteral("修改成功,请重新登录。")});
    EXPECT_EQ(signedIn.account.password, "demo123456") << "the run goes on with the old password";

    ApiClient client;
    // signIn takes its credentials as an argument, so both passwords can be tried whatever the run
    // itself holds.
    EXPECT_FALSE(signedIn.platform.signIn(client, {"demo01", "demo123456"}).accepted());
    EXPECT_TRUE(signedIn.platform.signIn(client, {"demo01", "newpass88"}).accepted());
    // Later requests of this run still carry the old password, so the platform refuses them.
    EXPECT_EQ(signedIn.platform.balance(client), std::nullopt);
}

// The checks go through answer, contact number, name and payment account in that order, and the
// first failure stops the request.
TEST_F(AccountSettingsTest, ProfileChecksAndTheContactNumberRule) {
    struct Case {
        const char* answer;
        const char* qq;
        const char* name;
        const char* alipay;
        const char* message;
        std::string wire;
    };
    // The contact number needs at least six characters once spaces are gone: "1 2 3 4 5" is nine
    // as typed but five without them, so it is refused. Digits are not required, as qq.com has six
    // characters and is sent. A name of one space counts as empty. The last case passes the checks
    // of the window and is refused by the simulator.
    const std::vector<Case> cases{
        {"", "123456", "王五", "w@x.cn", "请输入安全答案", {}},
        {"蓝色", "12345", "王五", "w@x.cn", "请输入正确的联系QQ", {}},
        {"蓝色", "1 2 3 4 5", "王五", "w@x.cn", "请输入正确的联系QQ", {}},
        {"蓝色", "", "王五", "w@x.cn", "请输入正确的联系QQ", {}},
        {"蓝色", "123456", " ", "w@x.cn", "请输入真实姓名", {}},
        {"蓝色", "123456", "王五", "", "请输入支付宝", {}},
        {"蓝色", "123456", "王五", "w@x.cn", "修改成功", "&w=" + kBlue + "&q=123456&z=%E7%8E%8B%E4%BA%94&f=w@x.cn"},
        {"蓝色", "qq.com", "王五", "w@x.cn", "修改成功", "&w=" + kBlue + "&q=qq.com&z=%E7%8E%8B%E4%BA%94&f=w@x.cn"},
        {"绿色", "123456", "王五", "w@x.cn", "安全答案错误",
         "&w=%E7%BB%BF%E8%89%B2&q=123456&z=%E7%8E%8B%E4%BA%94&f=w@x.cn"},
    };
    // No reset is needed between cases: a saved profile changes neither the password nor the
    // security answer that later cases rely on.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " / " + c.qq + " / " + c.name + " / " + c.alipay);
        forget();
        // The window opens with the account's values, which an earlier successful case may have
        // changed. Since a case fills all four boxes itself, that does not reach its request.
        const auto window = shown(std::make_unique<ProfileWindow>(signedIn.platform, signedIn.account));
        type(window.get(), "编辑框_修改个人资_安全答案", QString::fromUtf8(c.answer));
        type(window.get(), "编辑框_修改个人资_联系QQ", QString::fromUtf8(c.qq));
        type(window.get(), "编辑框_修改个人资_真实姓名", QString::fromUtf8(c.name));
        type(window.get(), "编辑框_修改个人资_支付宝", QString::fromUtf8(c.alipay));
        press(window.get(), "按钮_修改个人资_保存");
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(sentPaths(),
                  c.wire.empty() ? std::vector<std::string>{} : std::vector<std::string>{"/xg_zl/" + kUser + c.wire});
        EXPECT_TRUE(window->isVisible());
    }
}

// The run keeps the text as typed, while the platform receives it without spaces, so the two
// copies differ after a save.
TEST_F(AccountSettingsTest, ASavedProfileReturnsWithItsSpacesAtTheNextOpening) {
    {
        const auto window = shown(std::make_unique<ProfileWindow>(signedIn.platform, signedIn.account));
        type(window.get(), "编辑框_修改个人资_安全答案", QStringLiteral("蓝色"));
        type(window.get(), "编辑框_修改个人资_联系QQ", QStringLiteral("123 456"));
        // The space in the name is the full-width one, which is removed from the request just like
        // an ordinary space.
        type(window.get(), "编辑框_修改个人资_真实姓名", QStringLiteral("王　五"));
        type(window.get(), "编辑框_修改个人资_支付宝", QStringLiteral(" w@x.cn"));
        press(window.get(), "按钮_修改个人资_保存");
        EXPECT_EQ(messages(), QStringList{QStringLiteral("修改成功")});
        EXPECT_EQ(sentPaths(), std::vector<std::string>{"/xg_zl/" + kUser + "&w=" + kBlue +
                                                        "&q=123456&z=%E7%8E%8B%E4%BA%94&f=w@x.cn"});
        // The answer is cleared after a success, so another save needs it typed again.
        EXPECT_EQ(boxText(window.get(), "编辑框_修改个人资_安全答案"), QString());
    }
    // The run's copy keeps the typed space, whereas the simulator's copy below holds 123456.
    EXPECT_EQ(signedIn.account.contactQq, "123 456");
    EXPECT_EQ(signedIn.account.realName, gbk("王　五"));
    EXPECT_EQ(signedIn.account.alipayAccount, " w@x.cn");
    {
        // The snapshot is held in a local variable because the account pointer taken from it must
        // not outlive it.
        const auto state = sim().state();
        const auto* demo = state.findAccount("demo01");
        EXPECT_EQ(demo->contactQq, "123456");
        EXPECT_EQ(demo->realName, gbk("王五"));
    }

    // A new window reads the run's copy, so the spaces come back although the platform never got
    // them.
    const auto again = shown(std::make_unique<ProfileWindow>(signedIn.platform, signedIn.account));
    EXPECT_EQ(boxText(again.get(), "编辑框_修改个人资_联系QQ"), QStringLiteral("123 456"));
    EXPECT_EQ(boxText(again.get(), "编辑框_修改个人资_真实姓名"), QStringLiteral("王　五"));
    EXPECT_EQ(boxText(again.get(), "编辑框_修改个人资_支付宝"), QStringLiteral(" w@x.cn"));
}

TEST_F(AccountSettingsTest, SecurityChecksInOrderAndARefusalChangesNothing) {
    struct Case {
        const char* current;
        const char* fresh;
        const char* message;
        std::string wire;
    };
    // The old answer is checked before the new one, and a single space counts as empty. The
    // refused request carries the first question of the list in xt, because the test leaves the
    // choice as it was on opening. The encoded text is split inside an escape; the compiler joins
    // the adjacent literals, so %EF is whole again.
    const std::vector<Case> cases{
        {"", "猫", "请输入旧的安全答案", {}},
        {"蓝色", " ", "请输入新的安全答案", {}},
        {"红色", "猫", "安全答案错误",
         "&w=%E7%BA%A2%E8%89%B2&xt=%E4%BD%A0%E5%88%9D%E4%B8%AD%E7%9A%84%E8%80%81%E5%B8%88%E5%8F%AB%E4%BB%80%E4%B9%88%"
         "EF%BC%9F&w1=%E7%8C%AB"},
    };
    // One window takes the cases in turn, so a refusal must leave it open to further input.
    const auto window = shown(std::make_unique<SecuritySettingsWindow>(signedIn.platform, signedIn.account));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        forget();
        type(window.get(), "编辑框_修改安全信息_旧答案", QString::fromUtf8(c.current));
        type(window.get(), "编辑框_修改安全信息_新答案", QString::fromUtf8(c.fresh));
        press(window.get(), "按钮_修改安全信息_保存");
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(sentPaths(),
                  c.wire.empty() ? std::vector<std::string>{} : std::vector<std::string>{"/xg_aq/" + kUser + c.wire});
        // A refusal keeps the new answer in its box, so it need not be typed again.
        EXPECT_EQ(boxText(window.get(), "编辑框_修改安全信息_新答案"), QString::fromUtf8(c.fresh));
    }
    // Even the case that reached the simulator leaves the run's question as it was.
    EXPECT_EQ(signedIn.account.securityQuestion, gbk("你喜欢的颜色？"));
}

TEST_F(AccountSettingsTest, ANewQuestionShowsInThisWindowAndInTheOthersWhenNextOpened) {
    const QString question = QStringLiteral("你小学的学号是多少？");
    const auto window = shown(std::make_unique<SecuritySettingsWindow>(signedIn.platform, signedIn.account));
    auto* newQuestion = control<QComboBox>(window.get(), "组合框_修改安全信息_新问题");
    // Counting from 0, index 2 is 你小学的学号是多少？, the text expected in xt.
    newQuestion->setCurrentIndex(2);
    type(window.get(), "编辑框_修改安全信息_旧答案", QStringLiteral("蓝 色"));
    // The surrounding spaces are dropped on sending, so w1 is 2718, and that is the answer the
    // simulator will ask for later.
    type(window.get(), "编辑框_修改安全信息_新答案", QStringLiteral(" 2718 "));
    press(window.get(), "按钮_修改安全信息_保存");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("修改成功")});
    EXPECT_EQ(sentPaths(), std::vector<std::string>{"/xg_aq/" + kUser + "&w=" + kBlue +
                                                    "&xt=%E4%BD%A0%E5%B0%8F%E5%AD%A6%E7%9A%84%E5%AD%A6%E5%8F%B7%E6%98%"
                                                    "AF%E5%A4%9A%E5%B0%91%EF%BC%9F&w1=2718"});
    // The window works in Unicode and the account in GBK, so the expected question is converted
    // before comparing.
    EXPECT_EQ(signedIn.account.securityQuestion, gui::toGbk(question));
    // The window that made the change refreshes its own list of the old question straight away,
    // without being reopened.
    EXPECT_EQ(items(control<QComboBox>(window.get(), "组合框_修改安全信息_旧问题")), QStringList{question});
    EXPECT_EQ(control<QComboBox>(window.get(), "组合框_修改安全信息_旧问题")->currentIndex(), 0);
    // After a success the choice of the new question falls back to the first entry and both
    // answers are cleared.
    EXPECT_EQ(newQuestion->currentIndex(), 0);
    EXPECT_EQ(boxText(window.get(), "编辑框_修改安全信息_旧答案"), QString());
    EXPECT_EQ(boxText(window.get(), "编辑框_修改安全信息_新答案"), QString());

    // This window is given only the platform, yet it must show the new question, so the platform
    // has to lead to the same account that was just updated.
    const auto password = shown(std::make_unique<ChangePasswordWindow>(signedIn.platform));
    EXPECT_EQ(items(control<QComboBox>(password.get(), "组合框_修改密码_安全问题")), QStringList{question});
    const auto profile = shown(std::make_unique<ProfileWindow>(signedIn.platform, signedIn.account));
    EXPECT_EQ(items(control<QComboBox>(profile.get(), "组合框_修改个人资料_安全问题")), QStringList{question});

    // The new answer authorises the next change.
    forget();
    // Works only if the simulator stored the answer without its spaces; the former 蓝色 would no
    // longer be accepted.
    type(password.get(), "编辑框_修改密码_安全答案", QStringLiteral("2718"));
    type(password.get(), "编辑框_修改密码_新密码", QStringLiteral("abcdef"));
    type(password.get(), "编辑框_修改密码_确认码", QStringLiteral("abcdef"));
    press(password.get(), "按钮_修改密码_保存");
    EXPECT_EQ(messages(), QStringList{QStringLiteral("修改成功,请重新登录。")});
}

}  // namespace

// Return in a box of an account window presses its 确定, as in any dialog.
TEST_F(AccountSettingsTest, ReturnInABoxPressesTheOkButton) {
    // A null box means the first edit box that is visible and enabled. The factory returns the
    // common QDialog type, so one loop can drive three kinds of window.
    struct Case {
        const char* box;
        std::function<std::unique_ptr<QDialog>(test::SignedInAccount&)> open;
    };
    // The password window appears twice, to cover a masked box and a plain one.
    const Case cases[] = {
        {"编辑框_修改密码_新密码",
         [](test::SignedInAccount& s) { return std::make_unique<ChangePasswordWindow>(s.platform); }},
        {"编辑框_修改密码_安全答案",
         [](test::SignedInAccount& s) { return std::make_unique<ChangePasswordWindow>(s.platform); }},
        {nullptr, [](test::SignedInAccount& s) { return std::make_unique<ProfileWindow>(s.platform, s.account); }},
        {nullptr,
         [](test::SignedInAccount& s) { return std::make_unique<SecuritySettingsWindow>(s.platform, s.account); }},
    };
    for (const auto& c : cases) {
        sim().reset();
        forget();
        const auto window = shown(c.open(signedIn));
        // Names the window by its class, because two of the cases have no box name to tell them
        // apart.
        SCOPED_TRACE(window->metaObject()->className());
        QLineEdit* box = nullptr;
        for (QLineEdit* b : window->findChildren<QLineEdit*>()) {
            // The null test stands before the name comparison, so a case without a name accepts
            // any usable box. Hidden or disabled boxes are skipped because they cannot take the
            // key.
            if (b->isEnabled() && b->isVisible() && (!c.box || b->objectName() == QString::fromUtf8(c.box))) {
                box = b;
                break;
            }
        }
        // The box is used below, so a failed search must end the test here.
        ASSERT_NE(box, nullptr);
        QPushButton* ok = nullptr;
        // Found by its caption, since the button has a different object name in each window.
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("确定")) ok = b;
        ASSERT_NE(ok, nullptr);
        // The spy watches the button itself, so the test proves that Return reaches it, whatever
        // the empty boxes then lead to.
        QSignalSpy pressed(ok, &QPushButton::clicked);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        // Exactly one click: a second would run the save twice for one key press.
        EXPECT_EQ(pressed.count(), 1);
    }
}
