// Forwarding into real Win32 windows under Wine: a stand-in chat window (stand_in_chat, its own
// process) is picked with a drag of synthesised mouse input, then the receive tab's forwarding types a
// code line and a number line into it; what it took is read back with WM_GETTEXT.
#include <gtest/gtest.h>

#include <windows.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/ReceiveTab.h"
#include "base/Text.h"
#include "desktop/WindowInput.h"
#include "forwarding/ForwardingPanel.h"
#include "forwarding/WindowPicker.h"
#include "gui/Gbk.h"
#include "gui/Worker.h"
#include "reception/ReceivePage.h"
#include "support/SignedInAccount.h"
#include "wine/StandInChatWindow.h"

using namespace velquin;

void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The stand-in chat window, failing the test when it does not come up.
class StandIn : public test::StandIn {
public:
    StandIn(int x, int y, const QString& title, const char* kind, const QStringList& more = {})
        : test::StandIn(x, y, title, kind, more) {
        EXPECT_TRUE(started()) << "stand_in_chat did not start";
    }
};

// The pointer and its left button, moved by SendInput as a user's hand would.
void mouse(DWORD flags, QPoint at = {}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_MOVE) {
        input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
        input.mi.dx = MulDiv(at.x(), 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
        input.mi.dy = MulDiv(at.y(), 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    }
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

class WineForwarding : public ::testing::Test {
protected:
    void SetUp() override {
        m_input = desktop::createDesktopWindowInput();
        ASSERT_NE(m_input, nullptr);
        m_window = std::make_unique<QWidget>();
        m_window->setGeometry(20, 40, 931, 616);
        m_page = app::receivePageWithForwarding(m_signedIn.platform, *m_signedIn.clock, false, nullptr, *m_input);
        m_page->setParent(m_window.get());
        m_page->setGeometry(0, 80, 920, 512);
        m_panel = m_page->findChild<forwarding::ForwardingPanel*>();
        ASSERT_NE(m_panel, nullptr);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override { m_window.reset(); }

    template <class W>
    W* control(const char* name) const {
        return m_page->findChild<W*>(q(name));
    }
    QString area() const { return control<QPlainTextEdit>("编辑框5")->toPlainText(); }

    // Press on the picker, drag over the stand-in's control, release there.
    void pick(const StandIn& target) {
        auto* picker = control<forwarding::WindowPicker>("图片框_捕获鼠标");
        ASSERT_TRUE(picker->isEnabled()) << picker->toolTip().toStdString();
        mouse(MOUSEEVENTF_MOVE, picker->mapToGlobal(picker->rect().center()));
        mouse(MOUSEEVENTF_LEFTDOWN);
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->picking(); }, 5000));
        const QPoint at = target.centre();
        for (const QPoint step : {QPoint(600, 300), at - QPoint(20, 10), at}) mouse(MOUSEEVENTF_MOVE, step);
        const QString handleText = QString::number(target.handle());
        ASSERT_TRUE(QTest::qWaitFor([&] { return control<QLineEdit>("编辑框_窗口句柄")->text() == handleText; }, 5000))
            << control<QLineEdit>("编辑框_窗口句柄")->text().toStdString();
        mouse(MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->picking(); }, 5000));
        EXPECT_EQ(m_panel->capturedWindow(), target.handle());
    }

    // A report on a worker's thread as the desk's workers make it.
    void report(const std::function<desks::ChatTyping()>& made) {
        gui::Worker worker(m_signedIn.platform, *m_signedIn.clock, [&](gui::WorkerContext& w) {
            const auto typing = w.runOnUi(made);
            if (typing && *typing) (*typing)(w);
        });
        ASSERT_TRUE(worker.start());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.isRunning(); }, 20000));
    }

    // The code of a whole SMS in Chinese, then a batch's number line, through the forwarding row.
    QString forwardACodeAndANumber() {
        control<QRadioButton>("单选框2")->click();
        control<QPushButton>("按钮1")->click();
        const std::string sms = gbk("【青橙外卖】您的验证码是 731946，5分钟内有效。");
        report([&] { return m_panel->codeArrived({1, "1", "13800138000", sms, "731946"}); });
        report([&] { return m_panel->numbersTaken({"COM1 13900000001"}); });
        return q(
            "COM1-----13800138000-----【青橙外卖】您的验证码是 731946，5分钟内有效。-----\r\n\r\n"
            "COM1 13900000001\r\n\r\n\r\n");
    }

    static std::string gbk(const char* utf8) { return text::utf8ToGbk(utf8); }

    test::SignedInAccount m_signedIn;
    std::unique_ptr<desktop::WindowInput> m_input;
    std::unique_ptr<QWidget> m_window;
    reception::ReceivePage* m_page = nullptr;
    forwarding::ForwardingPanel* m_panel = nullptr;
};

// An edit box takes posted characters: they reach it while another window has the foreground.
TEST_F(WineForwarding, AnEditBoxIsPickedAndTypedIntoByPostedCharacters) {
    StandIn bystander(960, 560, q("别的窗口"), "edit");
    StandIn target(960, 100, q("QQ聊天 - 测试群"), "edit");
    pick(target);
    EXPECT_EQ(control<QLineEdit>("编辑框_窗口标题")->text(), q("QQ聊天 - 测试群"));
    EXPECT_TRUE(control<forwarding::WindowPicker>("图片框_捕获鼠标")->toolTip().contains(q("直接送到")));

    SetForegroundWindow(bystander.frame());
    const QString expected = forwardACodeAndANumber();
    EXPECT_EQ(target.textOnceAsLongAs(expected), expected);
    EXPECT_EQ(bystander.text(), QString());
}

// A control that takes only keyboard input: the window is brought forward and the keys sent to it;
// posted characters would be lost there.
TEST_F(WineForwarding, AKeyboardOnlyControlIsBroughtForwardAndTypedInto) {
    StandIn bystander(960, 560, q("别的窗口"), "edit");
    StandIn target(960, 100, q("聊天窗口"), "keys");
    PostMessageW(target.control(), WM_CHAR, L'x', 1);  // ignored: not from the keyboard
    pick(target);
    EXPECT_EQ(control<QLineEdit>("编辑框_窗口标题")->text(), q("聊天窗口"));
    EXPECT_TRUE(control<forwarding::WindowPicker>("图片框_捕获鼠标")->toolTip().contains(q("前台")));

    SetForegroundWindow(bystander.frame());
    const QString expected = forwardACodeAndANumber();
    EXPECT_EQ(target.textOnceAsLongAs(expected), expected);
    EXPECT_EQ(bystander.text(), QString());
}

// Another window takes the foreground in the middle of a long text: typing stops there, the Enter that
// would end it is not pressed, and nothing reaches the other window.
TEST_F(WineForwarding, NothingIsTypedOnceAnotherWindowTakesTheForeground) {
    StandIn bystander(960, 560, q("别的窗口"), "edit");
    StandIn target(
        960, 100, q("聊天窗口"), "keys",
        {QStringLiteral("--hand-foreground-to"), QString::number(reinterpret_cast<std::uintptr_t>(bystander.frame())),
         QStringLiteral("--after"), QStringLiteral("20")});
    QString text = QStringLiteral("code 731946 for 13800138000; ");
    for (char16_t c = 0x4E00; c < 0x4E00 + 200; ++c) text += QChar(c);

    EXPECT_EQ(m_input->typeText(target.handle(), text::utf8ToGbk(text.toStdString())),
              desktop::WindowInput::Typed::interrupted);
    m_input->pressKey(target.handle(), desktop::kEnterKey, 4, 1);
    m_input->pressKey(target.handle(), desktop::kEnterKey, 0, 0);
    const QString got = target.textOnceAsLongAs(text.left(20));
    EXPECT_GE(got.size(), 20);
    EXPECT_LT(got.size(), text.size());
    EXPECT_EQ(got, text.left(got.size()));
    EXPECT_EQ(bystander.text(), QString());
}

}  // namespace
