/*
 * Builds the developer API window and the forwarding help window on a signed-in account and
 * compares what they show with literal text and pixel geometry. Server address and service QQ are
 * set on the account's deployment first, then the window is constructed and its text read back
 * through the object name of its text box. The raw document template is checked separately, with
 * the address placeholder still in it.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "notices/ApiDocWindow.h"
#include "notices/ForwardHelpWindow.h"
#include "support/SignedInAccount.h"

using namespace velquin;
using namespace velquin::notices;

namespace {

void pointAt(test::SignedInAccount& signedIn, const std::string& address) {
    signedIn.deployment.serverAddress = address;
    signedIn.deployment.serviceQq = "800012345";
}

// A missing box gives an empty string. The check that the placeholder is gone would pass on that,
// so it is the count of seven that fails.
QString documentOf(const ApiDocWindow& window) {
    auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    return box ? box->toPlainText() : QString();
}

}  // namespace

TEST(ApiDocWindow, ServerAddressStandsInAllSevenCallExamples) {
    for (const std::string address : {"203.0.113.77", "api.example.net"}) {
        SCOPED_TRACE(address);
        test::SignedInAccount signedIn;
        pointAt(signedIn, address);
        ApiDocWindow window(signedIn.platform);
        const QString text = documentOf(window);
        EXPECT_FALSE(text.contains(QStringLiteral("服务器IP")));
        const QString prefix =
            QStringLiteral("GET调用方法：http://") + QString::fromStdString(address) + QStringLiteral(":8000/api/");
        EXPECT_EQ(text.count(prefix), 7);
        // Same total as the full prefix above, so the address stands nowhere outside the seven
        // call lines.
        EXPECT_EQ(text.count(QString::fromStdString(address)), 7);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Velquin开发者API说明  客服QQ：800012345"));
        EXPECT_EQ(window.size(), QSize(1151, 850));
    }
}

TEST(ApiDocWindow, DocumentHoldsItsFixedElements) {
    const QString doc = ApiDocWindow::documentTemplate();
    EXPECT_EQ(doc.count(QStringLiteral("服务器IP")), 7);
    const QStringList lines = doc.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("用户登陆"));
    EXPECT_EQ(lines[1], QStringLiteral("接口统一编码：UTF-8"));
    EXPECT_EQ(lines[2], QStringLiteral("接口调用方式： GET"));

    struct Section {
        const char16_t* title;
        const char16_t* method;
        bool methodLine;
        const char16_t* success;
    };
    // Listed in document order, because the search below only moves forward. The success text is
    // matched as a prefix; the sign-in reply goes on with a token.
    const Section sections[] = {
        {u"用户登陆", u"sign", false, u"成功返回: 1|"},
        {u"查询余额", u"yh_gx", false, u"成功返回: 1|余额|可提现余额"},
        {u"获取手机号码", u"yh_qh", true, u"成功返回: 1|手机号码"},
        {u"获取验证码", u"yh_qm", true, u"成功返回: 1|短信内容"},
        {u"发短信上传", u"fdx_tj", true, u"成功返回: 1|发送内容提交成功等待卡商发送短信"},
        {u"加黑手机号", u"yh_lh", true, u"成功返回: 1|加黑成功"},
        {u"释放手机号", u"yh_sf", true, u"成功返回: 1|释放成功"},
    };
    qsizetype from = 3;
    for (const auto& s : sections) {
        const QString title = QString::fromUtf16(s.title);
        SCOPED_TRACE(title.toStdString());
        const qsizetype at = lines.indexOf(title, from);
        ASSERT_GE(at, 0);
        qsizetype next = at + 1;
        // Sign-in and balance have no method line: there the GET line follows the title directly.
        if (s.methodLine) {
            EXPECT_EQ(lines[next++], QStringLiteral("[方法名] ") + QString::fromUtf16(s.method));
        }
        EXPECT_TRUE(lines[next].startsWith(QStringLiteral("GET调用方法：http://服务器IP:8000/api/") +
                                           QString::fromUtf16(s.method) + QLatin1Char('/')));
        EXPECT_EQ(lines[next + 1], QStringLiteral("[传入参数]："));
        const qsizetype replies = lines.indexOf(QStringLiteral("[返回信息]："), next);
        ASSERT_GT(replies, next);
        EXPECT_TRUE(lines[replies + 1].startsWith(QString::fromUtf16(s.success)));
        EXPECT_EQ(lines[replies + 2], QStringLiteral("失败返回: 0|错误信息"));
        // The next title must come after this section's replies, which enforces the order.
        from = replies;
    }
    // The sign-in example's token: 32 lower-case hexadecimal digits.
    const QString token = lines[lines.indexOf(QStringLiteral("[返回信息]：")) + 1].mid(8);
    // mid(8) cuts off "成功返回: 1|", which is eight characters long, and leaves the token.
    EXPECT_EQ(token.size(), 32);
    EXPECT_TRUE(std::all_of(token.begin(), token.end(),
                            [](QChar c) { return c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')); }));
}

TEST(ForwardHelpWindow, FourStepsAndACloseButton) {
    test::SignedInAccount signedIn;
    pointAt(signedIn, "127.0.0.1");
    ForwardHelpWindow window(signedIn.platform);
    // Needed for the last check: a window that was never shown is not visible either.
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("自动转码对接帮助  客服QQ：800012345"));
    auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->geometry(), QRect(0, 0, 592, 288));
    EXPECT_EQ(
        box->toPlainText(),
        QStringLiteral("\n\n   第一步：打开需要转发的QQ界面，将消息发送模式改成Enter发送。\n\n\n\n"
                       "   第二步：鼠标移入光标图案处，一直按住鼠标左键，拖动鼠标至QQ窗口标题，松开鼠标左键。\n\n\n\n"
                       "   第三步：当QQ界面标题正确出现在窗口标题，表示抓取成功。\n\n\n\n"
                       "   第四步：选择整个或单个转码，启动运行即可。"));
    auto* close = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("关闭"));
    EXPECT_EQ(close->geometry(), QRect(416, 216, 128, 48));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}
