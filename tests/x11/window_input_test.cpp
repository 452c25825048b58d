// Window picking and typing against a real X server: a stand-in chat window (key_target) records
// every character and Return it receives; the client picks it with a real drag and types into it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThreadPool>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Simulator.h"
#include "app/ReceiveTab.h"
#include "base/Text.h"
#include "core/ReceiveRules.h"
#include "desktop/WindowInput.h"
#include "desktop/WindowPicking.h"
#include "forwarding/ForwardingPanel.h"
#include "forwarding/WindowPicker.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "reception/NumberList.h"
#include "reception/NumberTableModel.h"
#include "reception/ReceiveDesk.h"
#include "reception/ReceivePage.h"
#include "support/ClockPump.h"
#include "support/FakeClock.h"
#include "support/SignedInAccount.h"
#include "x11/StandInChatWindow.h"

// Xlib last: its macros clash with Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace velquin;
using namespace std::chrono_literals;

// Readable failures.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

bool onX11() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The stand-in chat window, failing the test when it does not come up.
class KeyTarget : public test::StandInChatWindow {
public:
    KeyTarget(int x, int y, const char* title, bool wmNameOnly = false, const QStringList& options = {})
        : StandInChatWindow(x, y, QString::fromUtf8(title), wmNameOnly, options) {
        EXPECT_TRUE(started()) << "key_target did not start";
    }
};

// The pointer and its button, moved by XTest as a user's hand would.
class Hand {
public:
    Hand() : m_display(XOpenDisplay(nullptr)) {}
    ~Hand() {
        if (m_display) XCloseDisplay(m_display);
    }
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    void moveTo(QPoint at) {
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), 0);
        XSync(m_display, False);
    }
    void button(bool down) {
        XTestFakeButtonEvent(m_display, 1, down ? True : False, 0);
        XSync(m_display, False);
    }
    // A window of our own that is gone again.
    desktop::WindowHandle goneWindow() {
        const Window window = XCreateSimpleWindow(m_display, XDefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(m_display, window);
        XSync(m_display, False);
        return window;
    }

private:
    Display* m_display;
};

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onX11()) GTEST_SKIP() << "needs an X server (DISPLAY) and the xcb platform";
        m_input = desktop::createDesktopWindowInput();
        ASSERT_NE(m_input, nullptr);
    }

    desktop::WindowInput& input() { return *m_input; }

    std::unique_ptr<desktop::WindowInput> m_input;
};

// ---- typing -------------------------------------------------------------------------------------

TEST_F(X11Test, TypesAsciiChineseAndReturnIntoTheCapturedWindow) {
    KeyTarget target(700, 650, "聊天窗口");
    struct Case {
        const char* typed;  // UTF-8, typed as GBK
        const char* received;
        bool innerHandle;
    };
    for (const Case& c : {
             Case{"COM1-----13800138000-----4321-----", "COM1-----13800138000-----4321-----\n", true},
             Case{"COM2--【青橙外卖】您的验证码是 731946，5分钟内有效。--",
                  "COM2--【青橙外卖】您的验证码是 731946，5分钟内有效。--\n", false},
             Case{"COM3 13900000000\r\n", "COM3 13900000000\n\n", true},
             Case{"A~!@#$%^&*()_+{}|:\"<>? `-=[]\\;',./z", "A~!@#$%^&*()_+{}|:\"<>? `-=[]\\;',./z\n", false},
         }) {
        SCOPED_TRACE(c.typed);
        const QString before = target.received();
        const desktop::WindowHandle handle = c.innerHandle ? target.inner() : target.client();
        input().typeText(handle, gbk(c.typed));
        input().pressKey(handle, desktop::kEnterKey, 4, 1);
        const QString expected = before + q(c.received);
        EXPECT_EQ(target.receivedOnceAsLongAs(expected), expected);
    }
}

TEST_F(X11Test, HandleZeroOrAGoneWindowTypesNothingAnywhere) {
    KeyTarget bystander(700, 650, "别的窗口");
    // The bystander holds the focus: whatever goes astray would land there.
    input().typeText(bystander.client(), "a");
    ASSERT_EQ(bystander.receivedOnceAsLongAs(QStringLiteral("a")), QStringLiteral("a"));

    Hand hand;
    for (const desktop::WindowHandle handle : {desktop::WindowHandle{0}, hand.goneWindow()}) {
        input().typeText(handle, gbk("COM1-----验证码-----"));
        input().pressKey(handle, desktop::kEnterKey, 4, 1);
        input().pressKey(handle, desktop::kEnterKey, 0, 0);
    }
    input().typeText(bystander.client(), "end");
    EXPECT_EQ(bystander.receivedOnceAsLongAs(QStringLiteral("aend")), QStringLiteral("aend"));
}

// The keys are looked up in the keyboard group in effect. A second layout is set up as us+ru would set
// it for three keys (a s d with ф ы в in the second group) and the second group is locked: Latin
// letters of those keys then come from lent key codes, Cyrillic ones from their keys, and keys of one
// group (b, say) read their only group.
TEST_F(X11Test, TypesTheRightCharactersWithASecondLayoutActive) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const KeyCode first = XKeysymToKeycode(display, XK_a);
    int perCode = 0;
    KeySym* saved = XGetKeyboardMapping(display, first, 3, &perCode);
    ASSERT_NE(saved, nullptr);
    ASSERT_GE(perCode, 4);
    const KeySym layouts[3][4] = {{XK_a, XK_A, XK_Cyrillic_ef, XK_Cyrillic_EF},
                                  {XK_s, XK_S, XK_Cyrillic_yeru, XK_Cyrillic_YERU},
                                  {XK_d, XK_D, XK_Cyrillic_ve, XK_Cyrillic_VE}};
    std::vector<KeySym> rows(static_cast<std::size_t>(3 * perCode), NoSymbol);
    for (int key = 0; key < 3; ++key)
        for (int column = 0; column < 4; ++column)
            rows[static_cast<std::size_t>(key * perCode + column)] = layouts[key][column];
    XChangeKeyboardMapping(display, first, perCode, rows.data(), 3);
    const auto groupInEffect = [display] {
        XkbStateRec state{};
        XkbGetState(display, XkbUseCoreKbd, &state);
        return static_cast<int>(state.group);
    };
    for (const int locked : {1, 0}) {
        SCOPED_TRACE(locked);
        KeyTarget target(700, 650, "聊天窗口");
        XkbLockGroup(display, XkbUseCoreKbd, static_cast<unsigned>(locked));
        XSync(display, False);
        ASSERT_TRUE(QTest::qWaitFor([&] { return groupInEffect() == locked; }, 5000));
        const char* typed = "Code: asd-bad фыв ФЫВ 731946 验证码";
        EXPECT_EQ(input().typeText(target.client(), gbk(typed)), desktop::WindowInput::Typed::whole);
        EXPECT_EQ(target.receivedOnceAsLongAs(q(typed)), q(typed));
    }
    XChangeKeyboardMapping(display, first, perCode, saved, 3);
    XFree(saved);
    XkbLockGroup(display, XkbUseCoreKbd, 0);
    XSync(display, False);
    XCloseDisplay(display);
}

// ---- under a window manager ---------------------------------------------------------------------

// openbox on the test's X server for the length of a test, as a user's desktop has one.
class X11UnderManager : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(m_manager.waitForStarted(5000)) << "openbox is installed by ./dev";
        ASSERT_TRUE(QTest::qWaitFor([&] { return managerWindow() != 0; }, 10000)) << "openbox did not start";
        // The check window comes early in the manager's start: wait until it manages a new window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return managesANewWindow(); }, 10000)) << "openbox manages no window";
    }
    void TearDown() override {
        if (m_manager.state() != QProcess::NotRunning) {
            m_manager.terminate();
            if (!m_manager.waitForFinished(5000)) m_manager.kill();
        }
        if (m_display) XCloseDisplay(m_display);
        X11Test::TearDown();
    }

    Window windowProperty(Window window, const char* name) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        Window found = 0;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, name, False), 0, 1, False, XA_WINDOW, &type,
                               &format, &items, &after, &data) == Success &&
            data && items == 1)
            found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return found;
    }
    // A window mapped now gets the manager's WM_STATE within a second.
    bool managesANewWindow() {
        const Window probe = XCreateSimpleWindow(m_display, XDefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(m_display, probe);
        XSync(m_display, False);
        const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
        const bool managed = QTest::qWaitFor(
            [&] {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                XGetWindowProperty(m_display, probe, wmState, 0, 1, False, wmState, &type, &format, &items, &after,
                                   &data);
                if (data) XFree(data);
                return type == wmState;
            },
            1000);
        XDestroyWindow(m_display, probe);
        XSync(m_display, False);
        return managed;
    }
    // The manager's check window, once it has set up.
    Window managerWindow() { return windowProperty(XDefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK"); }
    Window activeWindow() { return windowProperty(XDefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW"); }
    // The manager marks the active window after the focus has moved.
    bool becomesActive(Window window) {
        return QTest::qWaitFor([&] { return activeWindow() == window; }, 5000);
    }
    bool viewable(Window window) {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }

    static QStringList managed(const QStringList& more = {}) { return QStringList{QStringLiteral("--managed")} + more; }

    QProcess m_manager;
    Display* m_display = nullptr;
};

TEST_F(X11UnderManager, ActivatesTheTargetThroughTheManagerBeforeTyping) {
    KeyTarget target(100, 100, "聊天窗口", false, managed());
    KeyTarget bystander(500, 100, "别的窗口", false, managed());
    ASSERT_EQ(input().typeText(bystander.client(), "a"), desktop::WindowInput::Typed::whole);
    ASSERT_EQ(bystander.receivedOnceAsLongAs(QStringLiteral("a")), QStringLiteral("a"));

    EXPECT_EQ(input().typeText(target.inner(), gbk("COM1-----13800138000-----4321-----")),
              desktop::WindowInput::Typed::whole);
    input().pressKey(target.inner(), desktop::kEnterKey, 4, 1);
    const QString expected = QStringLiteral("COM1-----13800138000-----4321-----\n");
    EXPECT_EQ(target.receivedOnceAsLongAs(expected), expected);
    EXPECT_TRUE(becomesActive(target.client()));
    input().typeText(bystander.client(), "end");
    EXPECT_EQ(bystander.receivedOnceAsLongAs(QStringLiteral("aend")), QStringLiteral("aend"));
}

TEST_F(X11UnderManager, BringsBackAMinimisedTarget) {
    KeyTarget target(100, 100, "聊天窗口", false, managed());
    ASSERT_TRUE(XIconifyWindow(m_display, target.client(), XDefaultScreen(m_display)));
    XSync(m_display, False);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewable(target.client()); }, 5000));

    EXPECT_EQ(input().typeText(target.client(), gbk("验证码 731946")), desktop::WindowInput::Typed::whole);
    EXPECT_EQ(target.receivedOnceAsLongAs(q("验证码 731946")), q("验证码 731946"));
    EXPECT_TRUE(viewable(target.client()));
}

// A bystander window takes the focus in the middle of a long text: typing stops there, the Enter that
// would end the text is not pressed, and nothing reaches the bystander.
TEST_F(X11UnderManager, StopsWhenAnotherWindowTakesTheFocusMidText) {
    KeyTarget bystander(500, 100, "别的窗口", false, managed());
    KeyTarget target(100, 100, "聊天窗口", false,
                     managed({QStringLiteral("--hand-focus-to"), QString::number(bystander.client()),
                              QStringLiteral("--after"), QStringLiteral("20")}));
    // 200 different Chinese characters after the ASCII: every 38 of them the lent key codes are put back
    // after a pause, so the target is sure to have taken its 20 keys while the text goes on.
    QString text = QStringLiteral("code 731946 for 13800138000; ");
    for (char16_t c = 0x4E00; c < 0x4E00 + 200; ++c) text += QChar(c);

    EXPECT_EQ(input().typeText(target.client(), gbk(text.toStdString())), desktop::WindowInput::Typed::interrupted);
    input().pressKey(target.client(), desktop::kEnterKey, 4, 1);
    input().pressKey(target.client(), desktop::kEnterKey, 0, 0);
    EXPECT_TRUE(becomesActive(bystander.client()));

    // The bystander's first characters are the ones typed to it on purpose, after the interruption.
    EXPECT_EQ(input().typeText(bystander.client(), "end"), desktop::WindowInput::Typed::whole);
    EXPECT_EQ(bystander.receivedOnceAsLongAs(QStringLiteral("end")), QStringLiteral("end"));
    const QString got = target.receivedOnceAsLongAs(text.left(20));
    EXPECT_GE(got.size(), 20);
    EXPECT_LT(got.size(), text.size());
    EXPECT_EQ(got, text.left(got.size()));
}

// ---- picking ------------------------------------------------------------------------------------

TEST_F(X11Test, TheWindowUnderAPointAndItsClientWindowsTitle) {
    struct Case {
        const char* title;
        bool wmNameOnly;
    };
    for (const Case& c : {Case{"聊天窗口 - 张三", false}, Case{"plain WM_NAME", true}}) {
        SCOPED_TRACE(c.title);
        KeyTarget target(600, 600, c.title, c.wmNameOnly);
        // Inside the inner window (client at 0,20 in the frame, inner at 20,20 in the client).
        auto found = desktop::windowAt({600 + 40, 600 + 50});
        ASSERT_TRUE(found);
        EXPECT_EQ(found->handle, target.inner());
        EXPECT_EQ(found->title, q(c.title));
        // On the frame's top strip, outside the client: the client is found below the frame.
        found = desktop::windowAt({600 + 150, 600 + 5});
        ASSERT_TRUE(found);
        EXPECT_EQ(found->handle, target.frame());
        EXPECT_EQ(found->title, q(c.title));
        EXPECT_EQ(desktop::windowTitle(target.client()), q(c.title));
    }
}

// ---- the receive tab: a real drag, then forwarded codes and the batch's lines -------------------

class ForwardingOnX11 : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        sim::SimOptions options;
        options.seedFile = VELQUIN_SIM_SEED;
        options.controlPort = -1;
        options.smsDelaySeconds = -1;
        m_sim = std::make_unique<sim::Simulator>(options);
        ASSERT_TRUE(m_sim->start());
        m_signedIn.signInAsDemo(m_sim->ports());
        gui::Messages::setAnswerer([](const gui::ShownMessage&) { return true; });

        m_window = std::make_unique<QWidget>();
        m_window->setGeometry(0, 0, 931, 616);
        m_page = app::receivePageWithForwarding(m_signedIn.platform, *m_clock, false, nullptr, input());
        m_page->setParent(m_window.get());
        m_page->setGeometry(0, 80, 920, 512);
        m_page->setStartValues();
        m_panel = m_page->findChild<forwarding::ForwardingPanel*>();
        ASSERT_NE(m_panel, nullptr);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override {
        m_window.reset();
        gui::Messages::setAnswerer({});
        X11Test::TearDown();
    }

    template <class W>
    W* control(const char* name) const {
        return m_page->findChild<W*>(q(name));
    }
    // Moves the fake clock on while the window thread runs, until condition holds.
    bool pump(const std::function<bool()>& condition) { return test::pumpUntil(*m_clock, condition); }
    std::string cell(int row, int column) const { return m_page->desk().rows().cell(row, column); }

    std::unique_ptr<sim::Simulator> m_sim;
    std::shared_ptr<test::FakeClock> m_clock =
        std::make_shared<test::FakeClock>(LocalDateTime{2026, 3, 14, 9, 30, 0}, test::FakeClock::Pauses::manual);
    test::SignedInAccount m_signedIn;
    std::unique_ptr<QWidget> m_window;
    reception::ReceivePage* m_page = nullptr;
    forwarding::ForwardingPanel* m_panel = nullptr;
};

TEST_F(ForwardingOnX11, PickByDragThenTypeTakenNumbersAndForwardedCodes) {
    KeyTarget target(700, 650, "QQ聊天 - 测试群");
    auto* picker = control<forwarding::WindowPicker>("图片框_捕获鼠标");
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isEnabled());

    // Press on the picker, drag over the target's inner window, release there.
    Hand hand;
    hand.moveTo(picker->mapToGlobal(picker->rect().center()));
    hand.button(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->picking(); }, 5000));
    EXPECT_EQ(picker->cursor().hotSpot(), QPoint(15, 15));
    for (const QPoint at : {QPoint(500, 500), QPoint(720, 690), QPoint(730, 700)}) hand.moveTo(at);
    const QString handleText = QString::number(target.inner());
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QLineEdit>("编辑框_窗口句柄")->text() == handleText; }, 5000));
    hand.button(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->picking(); }, 5000));
    EXPECT_EQ(control<QLineEdit>("编辑框_窗口标题")->text(), q("QQ聊天 - 测试群"));
    EXPECT_EQ(m_panel->capturedWindow(), target.inner());
    EXPECT_EQ(picker->cursor().hotSpot(), QPoint(12, 4));
    EXPECT_FALSE(picker->pixmap().isNull());

    // A batch of three: its lines are typed whether or not forwarding runs.
    auto* projects = control<QComboBox>("组合框_取号_项目列表");
    auto* take = control<QPushButton>("按钮_取号_获取号码");
    projects->addItem(q("[1001]青橙外卖 - {价格}：0.50"));
    projects->setCurrentIndex(0);
    control<QLineEdit>("编辑框_取号_获取数量")->setText(QStringLiteral("3"));
    take->click();
    ASSERT_TRUE(pump([&] { return !m_page->desk().takeRunning() && take->isEnabled(); }));
    ASSERT_EQ(m_page->desk().rows().count(), 3);
    std::vector<std::string> numbers;
    QString expected;
    for (int row = 0; row < 3; ++row) {
        numbers.push_back(cell(row, reception::colNumber));
        expected += QStringLiteral("COM%1 %2\n\n").arg(row + 1).arg(QString::fromStdString(numbers.back()));
    }
    expected += u'\n';
    ASSERT_EQ(target.receivedOnceAsLongAs(expected), expected);

    // Forwarding runs: single code (no mode chosen), then the whole SMS.
    m_page->desk().startCodePolling();
    control<QPushButton>("按钮1")->click();
    auto* area = control<QPlainTextEdit>("编辑框5");
    ASSERT_TRUE(m_sim->deliverSms(numbers[0], gbk("【青橙外卖】您的验证码是 731946，5分钟内有效。")));
    ASSERT_TRUE(pump([&] { return !area->toPlainText().isEmpty(); }));
    const QString n0 = QString::fromStdString(numbers[0]);
    expected += QStringLiteral("COM1-----%1-----731946-----\n\n").arg(n0);
    ASSERT_EQ(target.receivedOnceAsLongAs(expected), expected);

    control<QRadioButton>("单选框2")->click();
    control<QLineEdit>("编辑框7")->setText(QStringLiteral("|"));
    const char* sms = "验证码 5520，请勿告诉他人。";
    ASSERT_TRUE(m_sim->deliverSms(numbers[1], gbk(sms)));
    ASSERT_TRUE(pump([&] { return area->toPlainText().count(u'\n') == 2; }));
    const QString n1 = QString::fromStdString(numbers[1]);
    expected += QStringLiteral("COM2|%1|%2|\n\n").arg(n1, q(sms));
    ASSERT_EQ(target.receivedOnceAsLongAs(expected), expected);
    EXPECT_EQ(area->toPlainText(), QStringLiteral("COM1-----%1-----731946\nCOM2|%2|%3|\n").arg(n0, n1, q(sms)));

    // Stopped: the next SMS reaches its row and nothing else.
    control<QPushButton>("按钮2")->click();
    ASSERT_TRUE(m_sim->deliverSms(numbers[2], gbk("code 8080")));
    ASSERT_TRUE(pump([&] { return cell(2, reception::colCode) == "8080"; }));
    const std::size_t pausesThen = m_clock->pauses().size();
    ASSERT_TRUE(pump([&] { return m_clock->pauses().size() > pausesThen; }));  // the poller went on
    input().typeText(target.client(), "end");
    expected += QStringLiteral("end");
    EXPECT_EQ(target.receivedOnceAsLongAs(expected), expected);
    EXPECT_EQ(area->toPlainText(), QStringLiteral("COM1-----%1-----731946\nCOM2|%2|%3|\n").arg(n0, n1, q(sms)));
}

}  // namespace
