// Sign-in through the real LoginWindow offscreen, answered by the simulator: the checks in their
// order, the sign request on the wire, the account, the remembered credentials, and the way on to
// the notice and the main window.
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "app/ClientFlow.h"
#include "core/CredentialSeal.h"
#include "core/RememberedLogin.h"
#include "core/UrlEncode.h"
#include "mainwindow/MainWindow.h"
#include "notices/AnnouncementWindow.h"
#include "support/ClientFixture.h"

namespace velquin::test {

using namespace velquin::login;
using namespace velquin::app;
using namespace velquin::mainwindow;
using namespace velquin::notices;
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Drives the login window against the simulator and checks what it shows, sends and stores. Most
// tests go through signIn, which runs start-up, types both texts, presses the button and returns a
// snapshot of messages, requests and box contents. The last test leaves signIn aside and lets
// ClientFlow own the windows, to check that the notice comes between login and main window.
// Settings root, simulator and account come from the fixture and are shared by all attempts of one
// test, so cases that change the configuration or prepare replies have to undo this themselves.
class LoginTest : public ClientFixture {
protected:
    // A copy of everything one attempt left behind, taken while the window still exists, so tests
    // can look at it after signIn has destroyed the window.
    struct Attempt {
        QStringList messages;
        // Holds every request logged after start-up, whatever its method, so an empty list proves
        // that nothing at all was sent, not merely that no sign was.
        std::vector<sim::LoggedRequest> signs;
        QString userBox;
        QString passwordBox;
        int signedIn = 0;
    };

    // A fresh window after its start-up; types the two texts and presses 登录.
    Attempt signIn(const QString& userName, const QString& password, bool byReturn = false) {
        const auto login = loginWindow();
        LoginWindow& window = *login;
        window.show();
        // An EXPECT, because the fatal ASSERT macros of GoogleTest return without a value and
        // can't be used in a function that returns an Attempt.
        EXPECT_EQ(window.runStartup(), LoginWindow::StartupResult::ready);
        // Start-up sends requests of its own. Dropping them here lets a test demand exactly one
        // logged request for one press of the button.
        m_sim->clearRequests();
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        // Attached after start-up, so the count covers only what the button or Return sets off.
        QSignalSpy signedIn(&window, &LoginWindow::signedIn);

        auto* user = control<QLineEdit>(&window, "编辑框_用户名");
        auto* pass = control<QLineEdit>(&window, "编辑框_密码");
        user->setText(userName);
        pass->setText(password);
        if (byReturn) {
            QTest::keyClick(pass, Qt::Key_Return);
        } else {
            QTest::mouseClick(control<QPushButton>(&window, "按钮1"), Qt::LeftButton);
        }

        // Read straight after the key or click with no wait: the sign-in has to finish, message
        // included, before the event handler returns. The boxes are read back because the window
        // rewrites them when it strips spaces.
        Attempt attempt{messages(), m_sim->requests(), user->text(), pass->text(), static_cast<int>(signedIn.count())};
        return attempt;
    }

    // Returns the raw bytes of the stored login, so a test can check the on-disk form without
    // going through the code that reads it back.
    std::string rememberedRecord() const {
        return readFile(settingsRoot() / u8"设置" / u8"商户信息" / "211195" / "187167" / u8"用户.数据");
    }
};

// Rows with two faults fix the order. An empty pair reports the user name, so its minimum length
// is checked before the password's. A five-letter name with a 17-character password still reports
// the name. With 17 characters in both, the password is reported, so the name's maximum length
// comes after the password's.
TEST_F(LoginTest, ChecksRunInOrderBeforeAnythingIsSent) {
    const QString a17 = QString(17, QLatin1Char('a'));
    struct Case {
        QString user;
        QString password;
        QString message;  // empty: the checks pass and sign goes out
        QString userAfter;
        QString passwordAfter;
    };
    const QString refused = QStringLiteral("用户名或密码错误");
    const Case cases[] = {
        {QStringLiteral("用户名12"), QStringLiteral("demo123456"), QStringLiteral("用户名不支持中文或字符"),
         QStringLiteral("用户名12"), QStringLiteral("demo123456")},
        {QStringLiteral("demo_01"), QStringLiteral("demo123456"), QStringLiteral("用户名不支持中文或字符"),
         QStringLiteral("demo_01"), QStringLiteral("demo123456")},
        {QString(), QString(), QStringLiteral("用户名长度少于6位。"), QString(), QString()},
        {QStringLiteral("abcde"), a17, QStringLiteral("用户名长度少于6位。"), QStringLiteral("abcde"), a17},
        {QStringLiteral("abcdef"), QStringLiteral("12345"), QStringLiteral("密码长度少于6位。"),
         QStringLiteral("abcdef"), QStringLiteral("12345")},
        {QStringLiteral("demo01"), QStringLiteral("      "), QStringLiteral("密码长度少于6位。"),
         QStringLiteral("demo01"), QString()},
        // GBK bytes: 密码 is four bytes, 密码码 six.
        {QStringLiteral("abcdef"), QStringLiteral("密码"), QStringLiteral("密码长度少于6位。"),
         QStringLiteral("abcdef"), QStringLiteral("密码")},
        {a17, a17, QStringLiteral("密码长度大于16位。"), a17, a17},
        {a17, QStringLiteral("123456"), QStringLiteral("用户长度大于16位。"), a17, QStringLiteral("123456")},
        {QStringLiteral("de mo\u300001"), QStringLiteral(" 1 2 3 "), QStringLiteral("密码长度少于6位。"),
         QStringLiteral("demo01"), QStringLiteral("123")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.toStdString() + " / " + c.password.toStdString());
        const Attempt attempt = signIn(c.user, c.password);
        EXPECT_EQ(attempt.messages, QStringList{c.message});
        EXPECT_TRUE(attempt.signs.empty());
        // The boxes keep the stripped text even when the form is refused. A null QString equals an
        // empty one in Qt, so QString() in the table matches an emptied box.
        EXPECT_EQ(attempt.userBox, c.userAfter);
        EXPECT_EQ(attempt.passwordBox, c.passwordAfter);
        EXPECT_EQ(attempt.signedIn, 0);
    }
}

// Letter case is kept and spaces are removed before sending. Together with the rows above, this
// shows the limits are inclusive: six and sixteen characters both pass.
TEST_F(LoginTest, PassingFormsSendSignExactlyAsTyped) {
    const QString refused = QStringLiteral("用户名或密码错误");
    struct Case {
        QString user;
        QString password;
        std::string rawPath;
        std::string password_sent;  // GBK as the simulator decoded it
        QString message;            // empty: signed in
    };
    // The password 密码码 shows two encodings at work: its length is counted in GBK, 3 x 2 = 6 bytes
    // and just enough, while the path carries the percent-encoded UTF-8 form of nine bytes. The
    // characters @ and . are accepted in a user name, unlike the underscore in the test above.
    const Case cases[] = {
        {QStringLiteral("demo01"),
         QStringLiteral("demo123456"),
         "/sign/username=demo01&password=demo123456",
         "demo123456",
         {}},
        {QStringLiteral("Demo01"),
         QStringLiteral("demo123456"),
         "/sign/username=Demo01&password=demo123456",
         "demo123456",
         {}},
        {QStringLiteral(" de mo01 "),
         QStringLiteral("demo 123456"),
         "/sign/username=demo01&password=demo123456",
         "demo123456",
         {}},
        {QStringLiteral("a@b.cd"), QString(16, QLatin1Char('p')), "/sign/username=a@b.cd&password=pppppppppppppppp",
         "pppppppppppppppp", refused},
        {QStringLiteral("abcdef"), QStringLiteral("密码码"),
         "/sign/username=abcdef&password=%E5%AF%86%E7%A0%81%E7%A0%81", gbk("密码码"), refused},
        {QStringLiteral("amp01"), QStringLiteral("a&b=c#d%"), "", "", QStringLiteral("用户名长度少于6位。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.toStdString());
        const Attempt attempt = signIn(c.user, c.password);
        // An empty rawPath marks a form that the checks stop, here amp01 with its five characters.
        // There is no request to index, so only the message is compared.
        if (c.rawPath.empty()) {
            EXPECT_EQ(attempt.messages, QStringList{c.message});
            continue;
        }
        // Fatal on purpose: the next line indexes the list, which would be out of bounds if
        // nothing had been sent.
        ASSERT_EQ(attempt.signs.size(), 1u);
        const auto& sign = attempt.signs[0];
        EXPECT_EQ(sign.port, m_sim->ports().account);
        EXPECT_EQ(sign.method, "sign");
        EXPECT_EQ(sign.rawPath, c.rawPath);
        ASSERT_EQ(sign.params.size(), 2u) << "nothing but the two keys";
        EXPECT_EQ(sign.params[0].first, "username");
        EXPECT_EQ(sign.params[1].first, "password");
        EXPECT_EQ(sign.params[1].second, c.password_sent);
        EXPECT_EQ(attempt.messages, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(attempt.signedIn, c.message.isEmpty() ? 1 : 0);
    }
}

TEST_F(LoginTest, ReturnInThePasswordBoxSignsIn) {
    const Attempt attempt = signIn(QStringLiteral("demo01"), QStringLiteral("demo123456"), true);
    ASSERT_EQ(attempt.signs.size(), 1u);
    EXPECT_EQ(attempt.signs[0].rawPath, "/sign/username=demo01&password=demo123456");
    EXPECT_EQ(attempt.signedIn, 1);
}

TEST_F(LoginTest, SuccessFillsTheAccountAndRemembersTheSealedPassword) {
    const Attempt attempt = signIn(QStringLiteral("demo01"), QStringLiteral("demo123456"));
    ASSERT_EQ(attempt.signedIn, 1);
    EXPECT_EQ(m_client.account.userName, "demo01");
    EXPECT_EQ(m_client.account.password, "demo123456");
    EXPECT_EQ(m_client.account.balance, "128.50");
    EXPECT_EQ(m_client.account.withdrawable, "36.20");
    EXPECT_EQ(m_client.account.securityQuestion, gbk("你喜欢的颜色？"));
    EXPECT_EQ(m_client.account.contactQq, "12345678");
    EXPECT_EQ(m_client.account.realName, gbk("张三"));
    EXPECT_EQ(m_client.account.alipayAccount, "demo01@example.com");
    // Account texts are held as GBK bytes, so four bytes are the two characters 欢迎.
    EXPECT_EQ(m_client.account.announcement.substr(0, 4), gbk("欢迎"));
    EXPECT_EQ(m_client.account.serviceQq, "800012345");

    const std::string record = rememberedRecord();
    // The record is the user name, a bar, then the sealed password. demo01| is seven bytes long,
    // which is why the sealed part is read from offset 7.
    ASSERT_EQ(record.substr(0, 7), "demo01|");
    EXPECT_EQ(record.find("demo123456"), std::string::npos) << "never in clear text";
    EXPECT_TRUE(CredentialSeal::isSealed(record.substr(7)));
    // The next start fills the boxes from it.
    EXPECT_EQ(signIn(QStringLiteral("demo01"), QStringLiteral("demo123456")).signedIn, 1);
    const auto pauses = m_clock->pauses();
    // Searches all recorded pauses instead of comparing the whole list, since other steps may
    // pause on the same clock.
    EXPECT_NE(std::find(pauses.begin(), pauses.end(), 200ms), pauses.end());
}

// The eleventh field of the reply decides: 商户 there means refusal, although the account has
// already been filled, so the balance is 560.00 or 1 afterwards. With only ten fields the reply
// isn't taken as an account; its whole text becomes the message and the balance stays empty.
TEST_F(LoginTest, MerchantsAndShortRepliesAreRefused) {
    struct Case {
        const char* what;
        std::string injected;  // the next sign reply; empty: the simulator answers
        QString user;
        QString password;
        bool serverDown;
        QString message;
        std::string balance;  // what the account holds afterwards
    };
    const Case cases[] = {
        {"merchant account", "", QStringLiteral("shop01"), QStringLiteral("shop123456"), false,
         QStringLiteral("商户帐号禁止登录Velquin客户端"), "560.00"},
        {"eleven fields, merchant", gbk("1|2|3|4|5|6|7|8|9|10|商户"), QStringLiteral("demo01"),
         QStringLiteral("demo123456"), false, QStringLiteral("商户帐号禁止登录Velquin客户端"), "1"},
        {"ten fields", gbk("1|2|3|4|5|6|7|8|9|10"), QStringLiteral("demo01"), QStringLiteral("demo123456"), false,
         QStringLiteral("1|2|3|4|5|6|7|8|9|10"), ""},
        {"server down", "", QStringLiteral("demo01"), QStringLiteral("demo123456"), true, QString(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilt for each case, because the server-down case moves the account port away from the
        // simulator and that must not reach another case.
        m_config = Config{};
        m_config.serverAddress = "127.0.0.1";
        m_config.ports = m_sim->ports();
        m_config.settingsRoot = settingsRoot().string();
        if (c.serverDown) m_config.ports.account = 1;
        if (!c.injected.empty()) m_sim->setNextReply("sign", "");  // the silent sign-in of start-up
        // Replies are used up in the order they were set, so this second one answers the button's
        // request. Swapped, start-up would take the injected reply.
        if (!c.injected.empty()) m_sim->setNextReply("sign", c.injected);

        const Attempt attempt = signIn(c.user, c.password);
        // With the server down the list holds one empty string, not zero entries: a message is
        // still shown, but without text.
        EXPECT_EQ(attempt.messages, QStringList{c.message});
        EXPECT_EQ(attempt.signedIn, 0);
        // The ten-field case expects an empty balance right after a case that left 1, so values
        // must not carry over from one attempt to the next.
        EXPECT_EQ(m_client.account.balance, c.balance);
        EXPECT_FALSE(fs::exists(settingsRoot() / "设置" / "商户信息" / "211195")) << "nothing remembered";
        // A prepared reply that was not consumed would otherwise answer a request of the next
        // case.
        m_sim->clearNextReplies();
    }
}

TEST_F(LoginTest, ForgottenPasswordNamesTheServiceQq) {
    // The order matters: false has to run first, because the true round writes a login into the
    // settings root that both rounds share.
    for (const bool learned : {false, true}) {
        if (learned) {
            Settings settings;
            prepareSettingsStore(settings, settingsRoot());
            // Stored before the window is created, so that runStartup finds a login, signs in
            // silently and learns the service QQ from the reply. Without it the message ends right
            // after the label.
            rememberLogin(settings, settingsRoot(), CredentialSeal(sealKeyFile(settingsRoot())),
                          {"demo01", "demo123456"});
        }
        const auto login = loginWindow();
        LoginWindow& window = *login;
        window.show();
        window.runStartup();
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });
        QTest::mouseClick(control<QPushButton>(&window, "按钮_找回密码"), Qt::LeftButton);
        ASSERT_EQ(gui::Messages::shown().size(), 1u);
        const auto& box = gui::Messages::shown()[0];
        EXPECT_EQ(box.title, QStringLiteral("安全提示"));
        EXPECT_FALSE(box.icon);
        EXPECT_FALSE(box.question);
        EXPECT_EQ(box.text, QStringLiteral("为保障用户资金安全!请联系客服QQ: ") +
                                (learned ? QStringLiteral("800012345") : QString()));
    }
}

TEST_F(LoginTest, WindowLaysOutItsControls) {
    const auto login = loginWindow();
    LoginWindow& window = *login;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Velquin接码平台V8.16    客服QQ：800012345"));
    // 8 pixels beyond 找回密码 (313 + 72): the specified 373 would cut the button.
    EXPECT_EQ(window.size(), QSize(393, 369));
    // Direct children only, since a widget's geometry is relative to its parent and a deeper one
    // could not be compared with the window's rectangle.
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(window.rect().contains(child->geometry())) << child->objectName().toStdString();
    struct Case {
        const char* name;
        QRect geometry;
        QString text;  // empty: not checked
    };
    const Case cases[] = {
        {"图片框1", {1, 0, 367, 224}, {}},
        {"透明标签1", {45, 232, 40, 16}, QStringLiteral("用户名：")},
        {"编辑框_用户名", {96, 227, 128, 24}, {}},
        {"透明标签_注册", {56, 272, 40, 16}, QStringLiteral("密码：")},
        {"编辑框_密码", {96, 267, 128, 24}, {}},
        {"按钮1", {262, 227, 72, 24}, QStringLiteral("登录")},
        {"按钮_注册账户", {261, 267, 72, 24}, QStringLiteral("注册")},
        {"按钮_找回密码", {313, 315, 72, 24}, QStringLiteral("找回密码")},
        {"透明标签2", {56, 312, 256, 16}, QStringLiteral("客服QQ：800012345，忘记密码联系客服即可。")},
    };
    for (const auto& c : cases) {
        auto* widget = control<QWidget>(&window, c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        if (c.text.isEmpty()) continue;
        // Read through the property system because the table mixes labels and buttons, and both
        // have a text property, so no cast per type is needed.
        const QVariant text = widget->property("text");
        EXPECT_EQ(text.toString(), c.text) << c.name;
    }
    EXPECT_EQ(control<QLineEdit>(&window, "编辑框_密码")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(control<QLabel>(&window, "图片框1")->pixmap().isNull()) << "the banner is built in";

    // One size for both captions, and the banner's colours up to the window's right edge.
    EXPECT_EQ(control<QLabel>(&window, "透明标签1")->font().pixelSize(),
              control<QLabel>(&window, "透明标签_注册")->font().pixelSize());
    const QImage drawn = window.grab().toImage();
    // grab() returns device pixels while the coordinates below are logical. On a display with
    // ratio 2 the image is 786 wide for a 393 window, so the scale is 2.
    const int scale = drawn.width() / window.width();
    // The banner label starts at x = 1 and is 367 wide, so column 367 is its last. The window's
    // last column, 392, must show the same colour at three heights within the banner's 224 rows.
    for (const int y : {10, 100, 220})
        EXPECT_EQ(drawn.pixel((window.width() - 1) * scale, y * scale), drawn.pixel(367 * scale, y * scale)) << y;
}

TEST_F(LoginTest, NoticeFollowsTheSignInAndClosingItOpensTheMainWindow) {
    struct Case {
        const char* what;
        std::string reply;  // empty: the simulator's own
        QString notice;
    };
    // In the second reply the ninth field, the notice, is empty, the tenth is the service QQ shown
    // in the title, and the eleventh is 用户, so the sign-in passes. The notice window has to open
    // even with no text to show.
    const Case cases[] = {
        {"seeded notice", "",
         QStringLiteral(
             "欢迎使用Velquin接码平台！\n新用户充值满50元赠送5元，活动截止本月底。\n请勿用于违法用途，违者封号处理。")},
        {"empty notice", gbk("1.00|0.00|1|0|q|1|n|a||800012345|用户"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientFlow flow(m_config, startupOptions(), m_clock);
        flow.start();
        // Start-up can send a sign of its own, so the reply is prepared only after two requests
        // have arrived; set sooner, it could be used up there.
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->requests().size() >= 2, 10000);
        if (!c.reply.empty()) m_sim->setNextReply("sign", c.reply);
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });

        LoginWindow& login = flow.loginWindow();
        control<QLineEdit>(&login, "编辑框_用户名")->setText(QStringLiteral("demo01"));
        control<QLineEdit>(&login, "编辑框_密码")->setText(QStringLiteral("demo123456"));
        QTest::mouseClick(control<QPushButton>(&login, "按钮1"), Qt::LeftButton);

        // Fetched without waiting, so the notice must already exist when the click returns.
        AnnouncementWindow* notice = flow.announcementWindow();
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(notice->isModal());
        EXPECT_EQ(notice->windowTitle(), QStringLiteral("Velquin公告栏 客服QQ：800012345"));
        EXPECT_EQ(notice->size(), QSize(623, 437));
        auto* text = control<QPlainTextEdit>(notice, "编辑框1");
        EXPECT_EQ(text->geometry(), QRect(1, 1, 615, 407));
        EXPECT_EQ(text->toPlainText(), c.notice);
        EXPECT_EQ(flow.mainWindow(), nullptr) << "not before the notice is closed";

        notice->close();
        // The flow lets go of the notice some time after close() returns, so this keeps the event
        // loop running until the pointer is null, and only then looks for the main window.
        QTRY_VERIFY_WITH_TIMEOUT(flow.announcementWindow() == nullptr, 5000);
        ASSERT_NE(flow.mainWindow(), nullptr);
        EXPECT_TRUE(flow.mainWindow()->isVisible());
        // The login window is hidden, not destroyed: the flow has to keep it alive, as this
        // reference is still used after the main window has opened.
        EXPECT_FALSE(login.isVisible());
        // The next case waits for a count of two requests; entries left over from this one would
        // satisfy that wait at once.
        m_sim->clearRequests();
        m_sim->clearNextReplies();
    }
}

}  // namespace
}  // namespace velquin::test
