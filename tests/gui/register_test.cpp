// Registration through the real RegisterWindow, opened from LoginWindow and answered by the
// simulator: the ten checks in their order, ZC on the wire, and the way back to the sign-in form.
#include <QComboBox>
#include <QTest>

#include "core/UrlEncode.h"
#include "login/RegisterWindow.h"
#include "support/ClientFixture.h"

namespace velquin::test {

using namespace velquin::login;
namespace {

// The defaults pass the form's own checks, so a case changes only the field it is about and the
// message can be traced to that change.
struct Form {
    QString userName = QStringLiteral("newuser01");
    QString password = QStringLiteral("secret12");
    QString confirmation = QStringLiteral("secret12");
    QString contactQq = QStringLiteral("12345");
    QString realName = QStringLiteral("张三");
    QString alipay = QStringLiteral("zs@example.com");
    // Negative means the combo box is not touched, because setCurrentIndex(-1) would clear its
    // selection.
    int question = -1;  // -1: as the window opens
    QString answer = QStringLiteral("蓝色");
    QString referrer;
};

// Each test goes through the login window: open() presses its button and submit() fills and sends
// the form. The registration window is a child of m_login, so it can be found there and is
// destroyed with it.
class RegisterTest : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        m_login = loginWindow();
        m_login->show();
        // The startup has to end in `ready` before a test presses the registration button; a fatal
        // failure here skips the test body.
        ASSERT_EQ(m_login->runStartup(), LoginWindow::StartupResult::ready);
    }
    void TearDown() override {
        m_login.reset();
        ClientFixture::TearDown();
    }

    // The click returns while the window is still open, even though it is modal. The window is
    // looked up by type alone, so an earlier one must be gone before this is called again. The
    // login window owns the result.
    RegisterWindow* open() {
        QTest::mouseClick(control<QPushButton>(m_login.get(), "按钮_注册账户"), Qt::LeftButton);
        auto* window = m_login->findChild<RegisterWindow*>();
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Opens the window, types the form, presses 注册; the messages shown and the ZC requests.
    std::pair<QStringList, std::vector<sim::LoggedRequest>> submit(RegisterWindow* window, const Form& f) {
        // Drops the requests logged earlier, such as those of the startup, so the returned list
        // holds only what this submission sent.
        m_sim->clearRequests();
        // Answers each message with true, so the press below needs nobody to close a message box.
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        const std::pair<const char*, QString> texts[] = {
            {"编辑框_用户名", f.userName},  {"编辑框_密码", f.password},     {"编辑框_确认密码", f.confirmation},
            {"编辑框_联系QQ", f.contactQq}, {"编辑框_真实姓名", f.realName}, {"编辑框_支付宝", f.alipay},
            {"编辑框_安全答案", f.answer},  {"编辑框_推荐人ID", f.referrer},
        };
        for (const auto& [name, text] : texts) control<QLineEdit>(window, name)->setText(text);
        if (f.question >= 0) control<QComboBox>(window, "组合框_安全问题")->setCurrentIndex(f.question);
        QTest::mouseClick(control<QPushButton>(window, "按钮_注册"), Qt::LeftButton);
        return {messages(), m_sim->requests()};
    }

    std::unique_ptr<LoginWindow> m_login;
};

TEST_F(RegisterTest, ChecksRunInOrder) {
    // One character over the limit of 16. Two different fillers allow a password and confirmation
    // that are both too long and also unequal.
    const QString x17 = QString(17, QLatin1Char('x'));
    const QString y17 = QString(17, QLatin1Char('y'));
    struct Case {
        const char* what;
        Form form;
        QString message;
    };
    // Applies one change to a fresh default form, so cases do not affect each other.
    const auto with = [](auto change) {
        Form f;
        change(f);
        return f;
    };
    // Some cases break two rules to fix the order. A five-character confirmation also differs from
    // the password, yet its length is reported, so the minimum lengths come before the comparison.
    // The answer is measured in GBK bytes: "蓝" is one character but two bytes and is refused. Two
    // blanks as the real name count as nothing entered.
    const Case cases[] = {
        {"Chinese user name", with([](Form& f) { f.userName = QStringLiteral("用户abc"); }),
         QStringLiteral("注册不支持中文或字符")},
        {"underscore", with([](Form& f) { f.userName = QStringLiteral("new_user"); }),
         QStringLiteral("注册不支持中文或字符")},
        {"user 5", with([](Form& f) { f.userName = QStringLiteral("abcde"); }),
         QStringLiteral("用户名长度必须大于6位。")},
        {"password 5", with([](Form& f) { f.password = f.confirmation = QStringLiteral("12345"); }),
         QStringLiteral("密码长度必须大于6位。")},
        {"confirmation 5", with([](Form& f) { f.confirmation = QStringLiteral("12345"); }),
         QStringLiteral("确认密码长度必须大于6位。")},
        {"different", with([](Form& f) { f.confirmation = QStringLiteral("secret13"); }),
         QStringLiteral("密码与确认密码不一致。")},
        {"different and both too long", with([&](Form& f) {
             // Both are 17 long and different; the message about the difference shows that the
             // comparison comes before the upper limit.
             f.password = x17;
             f.confirmation = y17;
         }),
         QStringLiteral("密码与确认密码不一致。")},
        {"answer 2 bytes", with([](Form& f) { f.answer = QStringLiteral("蓝"); }),
         QStringLiteral("安全答案必须大于3位。")},
        {"user 17", with([&](Form& f) { f.userName = x17; }), QStringLiteral("用户名长度不能大于16位。")},
        {"password 17", with([&](Form& f) { f.password = f.confirmation = x17; }),
         QStringLiteral("密码长度不能大于16位。")},
        {"qq 4", with([](Form& f) { f.contactQq = QStringLiteral("1234"); }), QStringLiteral("QQ号位数必须大于6位")},
        {"no full name", with([](Form& f) { f.realName = QStringLiteral("  "); }),
         QStringLiteral("请输入支付宝姓名[用于开发者提现]")},
        {"no alipay", with([](Form& f) { f.alipay.clear(); }), QStringLiteral("请输入支付宝账号[用于开发者提现]")},
        // The smallest and largest accepted lengths reach the server, which knows the name.
        {"limits", with([](Form& f) {
             // Six characters for the name, 16 for the password, three bytes for the answer and
             // five digits for QQ all pass. The name is taken, so the refusal comes from the
             // server.
             f.userName = QStringLiteral("demo01");
             f.password = f.confirmation = QString(16, QLatin1Char('p'));
             f.answer = QStringLiteral("abc");
             f.contactQq = QStringLiteral("12345");
         }),
         QStringLiteral("用户名已存在")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegisterWindow* window = open();
        ASSERT_NE(window, nullptr);
        const auto [shown, requests] = submit(window, c.form);
        EXPECT_EQ(shown, QStringList{c.message});
        // A form refused by its own checks must send nothing; only the "limits" case gets as far
        // as one request.
        EXPECT_EQ(requests.size(), std::string(c.what) == "limits" ? 1u : 0u);
        EXPECT_TRUE(window->isVisible()) << "the form stays open";
        window->close();
        // Closing does not remove the window at once, so the event loop runs until it is gone;
        // otherwise the next open() could find the old one.
        QTRY_VERIFY_WITH_TIMEOUT(m_login->findChild<RegisterWindow*>() == nullptr, 5000);
    }
}

TEST_F(RegisterTest, SuccessSendsZcAndFillsTheSignInForm) {
    RegisterWindow* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velquin接码平台用户注册"));
    EXPECT_EQ(window->size(), QSize(258, 307));
    EXPECT_TRUE(window->isModal());
    auto* questions = control<QComboBox>(window, "组合框_安全问题");
    ASSERT_EQ(questions->count(), 4);
    EXPECT_EQ(questions->geometry(), QRect(56, 167, 192, 20));
    EXPECT_EQ(control<QPushButton>(window, "按钮_注册")->geometry(), QRect(77, 243, 138, 32));

    Form form;
    // Blanks are removed at the ends and inside: this becomes newuser01, and "张 三" below becomes
    // 张三, both in the request and in the login form.
    form.userName = QStringLiteral(" new user 01 ");
    // Counted from 0, so this is the third of the four questions, whose text is expected in
    // `problem`.
    form.question = 2;
    form.realName = QStringLiteral("张 三");
    const auto [shown, requests] = submit(window, form);
    EXPECT_EQ(shown, QStringList{QStringLiteral("注册成功")});
    // Nothing closes the window here: after a success it has to go by itself.
    QTRY_VERIFY_WITH_TIMEOUT(m_login->findChild<RegisterWindow*>() == nullptr, 5000);
    EXPECT_EQ(control<QLineEdit>(m_login.get(), "编辑框_用户名")->text(), QStringLiteral("newuser01"));
    EXPECT_EQ(control<QLineEdit>(m_login.get(), "编辑框_密码")->text(), QStringLiteral("secret12"));

    // Guards requests[0] below, and shows that one press registers once.
    ASSERT_EQ(requests.size(), 1u);
    const auto& zc = requests[0];
    EXPECT_EQ(zc.port, m_sim->ports().account);
    EXPECT_EQ(zc.method, "ZC");
    const std::string question = gbk("你小学的学号是多少？");
    // Chinese values are percent-encoded from their UTF-8 bytes, while the "@" stays as it is. The
    // empty referrer is still sent as "Referee=" instead of being left out.
    EXPECT_EQ(zc.rawPath, "/ZC/username=newuser01&password=secret12&password1=secret12&QQ=12345&Fullname=" +
                              urlEncodeUtf8(gbk("张三")) + "&account=zs@example.com&Referee=&problem=" +
                              urlEncodeUtf8(question) + "&Answer=" + urlEncodeUtf8(gbk("蓝色")) + "&type=1");
    // The positions agree only if the first Fullname carries exactly these bytes, the UTF-8 form
    // of 张三. This checks the encoding without relying on urlEncodeUtf8, which built the
    // expectation above.
    EXPECT_EQ(zc.rawPath.find("&Fullname=%E5%BC%A0%E4%B8%89&"), zc.rawPath.find("&Fullname="));
    // The simulator's decoded parameters hold the Chinese values in GBK, unlike the raw path.
    const sim::Params expected{{"username", "newuser01"}, {"password", "secret12"},
                               {"password1", "secret12"}, {"QQ", "12345"},
                               {"Fullname", gbk("张三")}, {"account", "zs@example.com"},
                               {"Referee", ""},           {"problem", question},
                               {"Answer", gbk("蓝色")},   {"type", "1"}};
    EXPECT_EQ(zc.params, expected);

    // The filled form signs the new account in.
    QTest::mouseClick(control<QPushButton>(m_login.get(), "按钮1"), Qt::LeftButton);
    EXPECT_EQ(m_client.account.userName, "newuser01");
}

TEST_F(RegisterTest, AnyOtherReplyIsShownAndTheFormKept) {
    struct Case {
        const char* what;
        std::string reply;  // injected; "<down>": server unreachable
        QString message;
    };
    // Only the exact text 注册成功 counts as success: with a line break after it the reply is shown
    // like a refusal and the window stays. An unreachable server gives one message with an empty
    // text.
    const Case cases[] = {
        {"success and a line break", gbk("注册成功\r\n"), QStringLiteral("注册成功\r\n")},
        {"refusal", gbk("推荐人不存在"), QStringLiteral("推荐人不存在")},
        {"server down", "<down>", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reply == "<down>") {
            // The endpoint is not restored afterwards, so this case has to stay the last in the
            // table.
            m_client.deployment.endpoints.accountEndpoint = "127.0.0.1:1";
        } else {
            m_sim->setNextReply("ZC", c.reply);
        }
        RegisterWindow* window = open();
        ASSERT_NE(window, nullptr);
        Form form;
        // The blank is removed in the box itself as well as in the request, which both checks
        // below confirm.
        form.referrer = QStringLiteral("10 001");
        const auto [shown, requests] = submit(window, form);
        EXPECT_EQ(shown, QStringList{c.message});
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(control<QLineEdit>(window, "编辑框_推荐人ID")->text(), QStringLiteral("10001"));
        EXPECT_EQ(control<QLineEdit>(m_login.get(), "编辑框_用户名")->text(), QString()) << "the login form untouched";
        // With the server unreachable the simulator logs nothing, so there is no path to look at.
        if (!requests.empty()) {
            EXPECT_NE(requests[0].rawPath.find("&Referee=10001&"), std::string::npos);
        }
        // The form stays after these replies, so the test closes it and waits before the next case
        // opens its own.
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(m_login->findChild<RegisterWindow*>() == nullptr, 5000);
    }
}

}  // namespace
}  // namespace velquin::test
