// The forwarding row on the receive tab: its controls at their places, start and stop, the help
// window, the picker without X11, and the forwarding step's lines and typed texts.
#include <gtest/gtest.h>

#include <atomic>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/ReceiveTab.h"
#include "base/Text.h"
#include "desks/NumberCommands.h"
#include "desktop/WindowInput.h"
#include "forwarding/ForwardingPanel.h"
#include "forwarding/WindowPicker.h"
#include "gui/Gbk.h"
#include "gui/Worker.h"
#include "reception/ReceivePage.h"
#include "support/FakeClock.h"
#include "support/RecordingInput.h"
#include "support/ShownText.h"
#include "support/SignedInAccount.h"

using namespace velquin;
using desks::ArrivedSms;
using forwarding::ForwardingPanel;
using forwarding::ForwardingState;

namespace {

// Works the receive page's forwarding controls and compares two results: the text of the
// information area and the calls a recording input collected. The fixture builds the page for each
// test and reaches its controls by object name. An arrived code or a batch of numbers goes through
// report(): a worker asks the panel on the window thread, the panel may hand back a typing, and
// the worker then runs that against the recording input. The input belongs to the fixture, not the
// page, and take() empties its record, so a check sees the calls made since the last one.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

using test::RecordingInput;

class ForwardingRow : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        page = app::receivePageWithForwarding(signedIn.platform, *signedIn.clock, false, nullptr, input);
        // The window becomes the page's owner; page and panel are plain pointers that hold until
        // the window is reset.
        page->setParent(window.get());
        page->setGeometry(0, 80, 920, 512);
        panel = page->findChild<ForwardingPanel*>();
        ASSERT_NE(panel, nullptr);
        // Shown after the page got its parent, because showing a window shows the children it has
        // by then; a child added later would stay hidden.
        window->show();
    }
    void TearDown() override { window.reset(); }

    template <class W = QWidget>
    W* control(const char* name) const {
        return page->findChild<W*>(q(name));
    }
    QString area() const { return control<QPlainTextEdit>("编辑框5")->toPlainText(); }

    // A report on a worker's thread as the desk's workers make it: one window-thread call, then the
    // typing it hands back on the worker's thread.
    void report(const std::function<desks::ChatTyping()>& made) {
        gui::Worker worker(signedIn.platform, *signedIn.clock, [&](gui::WorkerContext& w) {
            // made runs on the window thread and its result comes back here. The first test is for
            // a result at all, the second for a typing in it: an empty one must not be called.
            const auto typing = w.runOnUi(made);
            if (typing && *typing) (*typing)(w);
        });
        ASSERT_TRUE(worker.start());
        // Waiting has to run this thread's event loop, as the worker's runOnUi() is served by it;
        // a blocking join would leave each waiting for the other. It also keeps made alive until
        // the worker is done.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.isRunning(); }, 10000));
    }
    void forward(const ArrivedSms& sms) {
        report([&] { return panel->codeArrived(sms); });
    }

    // Members are destroyed in reverse order, so the account and the input, declared before the
    // window, outlive the page that uses them.
    test::SignedInAccount signedIn;
    RecordingInput input;
    std::unique_ptr<QWidget> window;
    reception::ReceivePage* page = nullptr;
    ForwardingPanel* panel = nullptr;
};

TEST_F(ForwardingRow, ControlsStandAtTheirPlacesOnThePage) {
    struct Case {
        const char* name;
        QRect at;
        // Null where the text is not compared in the loop; two of those labels are searched for
        // their caption below it.
        const char* text;
    };
    for (const Case& k :
         {Case{"编辑框_窗口句柄", {64, 376, 88, 24}, ""}, Case{"标签1", {8, 376, 56, 24}, "窗口句柄"},
          Case{"编辑框_窗口标题", {216, 376, 160, 24}, ""}, Case{"标签6", {160, 376, 56, 24}, "窗口标题"},
          Case{"图片框_捕获鼠标", {391, 376, 32, 24}, ""}, Case{"按钮3", {440, 376, 80, 24}, "对接帮助"},
          Case{"单选框2", {536, 376, 72, 24}, "整条短信"}, Case{"单选框1", {608, 376, 104, 24}, "单个验证码"},
          Case{"编辑框7", {752, 376, 40, 24}, "-----"}, Case{"透明标签7", {697, 376, 55, 24}, "分隔符号："},
          Case{"按钮1", {800, 376, 48, 24}, "启动"}, Case{"按钮2", {856, 376, 48, 24}, "停止"},
          Case{"编辑框4", {800, 384, 24, 24}, ""}, Case{"透明标签9", {-24, 352, 1008, 26}, nullptr},
          Case{"透明标签10", {-24, 392, 1016, 40}, nullptr}, Case{"编辑框5", {8, 424, 904, 72}, nullptr}}) {
        SCOPED_TRACE(k.name);
        // Counting the matches finds a name given twice, which findChild() would hide by returning
        // one of them.
        const auto found = page->findChildren<QWidget*>(q(k.name));
        ASSERT_EQ(found.size(), 1);
        // Mapped to the page, since a control's own position is relative to its direct parent,
        // which need not be the page.
        EXPECT_EQ(QRect(found[0]->mapTo(page, QPoint(0, 0)), found[0]->size()), k.at);
        if (!k.text) continue;
        EXPECT_EQ(test::shownText(found[0]), q(k.text));
    }
    EXPECT_TRUE(control<QLabel>("透明标签9")->text().contains(q("-QQ转码设置-")));
    EXPECT_TRUE(control<QLabel>("透明标签10")->text().contains(q("-信息提示区域-")));
    EXPECT_TRUE(control("编辑框4")->isHidden());
    EXPECT_FALSE(control<QRadioButton>("单选框1")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("单选框2")->isChecked());
    // The forum link stays above the information area where they overlap.
    EXPECT_EQ(page->childAt(400, 492), control("透明标签5"));
}

TEST_F(ForwardingRow, WithoutX11ThePickerIsDisabledAndSaysWhy) {
    auto* picker = control<forwarding::WindowPicker>("图片框_捕获鼠标");
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isEnabled());
#ifdef _WIN32
    EXPECT_TRUE(picker->toolTip().contains(QStringLiteral("Windows")));  // offscreen: no Windows desktop
#else
    EXPECT_TRUE(picker->toolTip().contains(QStringLiteral("X11")));
#endif
    EXPECT_EQ(picker->cursor().hotSpot(), QPoint(12, 4));
    EXPECT_EQ(picker->cursor().pixmap().size(), QSize(32, 32));
    QTest::mousePress(picker, Qt::LeftButton);
    EXPECT_FALSE(picker->picking());
}

TEST_F(ForwardingRow, StartAndStopSetTheStateAndNothingElse) {
    EXPECT_EQ(panel->state(), ForwardingState::neverStarted);
    const ArrivedSms sms{1, "1", "13800000000", "sms 4321", "4321"};
    forward(sms);  // never started: nothing
    // Start twice, stop twice, start again: a second click on the same button leaves the state as
    // it is, and none of these clicks disables a control.
    for (const auto& [button, state] :
         {std::pair{"按钮1", ForwardingState::running}, std::pair{"按钮1", ForwardingState::running},
          std::pair{"按钮2", ForwardingState::stopped}, std::pair{"按钮2", ForwardingState::stopped},
          std::pair{"按钮1", ForwardingState::running}}) {
        control<QPushButton>(button)->click();
        EXPECT_EQ(panel->state(), state);
        for (const char* name : {"按钮1", "按钮2", "编辑框_窗口句柄", "单选框1", "单选框2"})
            EXPECT_TRUE(control(name)->isEnabled()) << name;
    }
    control<QPushButton>("按钮2")->click();
    forward(sms);
    // The area is only added to and the input keeps its calls until taken, so one look here covers
    // both reports, the one before the first start and the one after the stop.
    EXPECT_TRUE(area().isEmpty());
    EXPECT_TRUE(input.take().empty());
}

TEST_F(ForwardingRow, TheLineAndTheTypedTextOfEachForm) {
    // With neither button chosen the panel behaves as with single: the first two rows expect the
    // same line and text.
    enum class Mode { neither, single, whole };
    struct Case {
        Mode mode;
        const char* separator;
        // Begins with the row's place and the serial: of {2, "5", ...} the single form shows the
        // 2, while the whole form both shows and types COM5.
        ArrivedSms sms;
        const char* line;  // as the area shows it
        // Ends with the separator, which the shown line of the single form lacks; with an empty
        // separator the parts run together, as in COM1138000000004321.
        const char* typed;
    };
    const std::string sms = gbk("【青橙外卖】您的验证码是 4321。");
    for (const Case& c : {
             Case{Mode::single,
                  "-----",
                  {1, "1", "13800000000", sms, "4321"},
                  "COM1-----13800000000-----4321\n",
                  "COM1-----13800000000-----4321-----"},
             Case{Mode::neither,
                  "-----",
                  {1, "1", "13800000000", sms, "4321"},
                  "COM1-----13800000000-----4321\n",
                  "COM1-----13800000000-----4321-----"},
             Case{Mode::single,
                  "",
                  {1, "1", "13800000000", sms, "4321"},
                  "COM1138000000004321\n",
                  "COM1138000000004321"},
             // Rows above were removed: the line counts places, the typed text carries the serial.
             Case{Mode::single,
                  "-",
                  {2, "5", "13900000000", sms, "77"},
                  "COM2-13900000000-77\n",
                  "COM5-13900000000-77-"},
             Case{Mode::whole,
                  "-----",
                  {2, "5", "13900000000", sms, "4321"},
                  "COM5-----13900000000-----【青橙外卖】您的验证码是 4321。-----\n",
                  "COM5-----13900000000-----【青橙外卖】您的验证码是 4321。-----"},
             Case{Mode::whole, "", {1, "1", "f", "s", "c"}, "COM1fs\n", "COM1fs"},
         }) {
        SCOPED_TRACE(c.line);
        // Each row needs a fresh page, with no form chosen and an empty area. The old window goes
        // first, so that the two pages do not exist together.
        window.reset();
        SetUp();
        auto* single = control<QRadioButton>("单选框1");
        auto* whole = control<QRadioButton>("单选框2");
        if (c.mode == Mode::single) single->click();
        if (c.mode == Mode::whole) whole->click();
        control<QLineEdit>("编辑框7")->setText(q(c.separator));
        control<QPushButton>("按钮1")->click();
        forward(c.sms);
        EXPECT_EQ(area(), q(c.line));
        const std::vector<RecordingInput::Call> expected{
            {0, gbk(c.typed)}, {0, {}, desktop::kEnterKey, 4, 1}, {0, {}, desktop::kEnterKey, 0, 0}};
        EXPECT_EQ(input.take(), expected);
    }
}

// A text the desktop could not type whole gets no Enter; one cut short by a focus change also a note,
// as one whose window refuses our input.
TEST_F(ForwardingRow, OnlyAWholeTextIsEndedAndAnInterruptedOneIsNoted) {
    using Typed = desktop::WindowInput::Typed;
    using Call = RecordingInput::Call;
    const Call typedText{0, "COM1-----a-----11-----"};
    const Call enter1{0, {}, desktop::kEnterKey, 4, 1}, enter2{0, {}, desktop::kEnterKey, 0, 0};
    struct Case {
        Typed typed;
        QString area;
        std::vector<Call> calls;
    };
    const QString line = q("COM1-----a-----11\n");
    for (const Case& c : {Case{Typed::whole, line, {typedText, enter1, enter2}},
                          Case{Typed::interrupted, line + ForwardingPanel::interruptedNote(), {typedText}},
                          Case{Typed::nowhere, line, {typedText}},
                          Case{Typed::refused, line + ForwardingPanel::refusedNote(), {typedText}}}) {
        SCOPED_TRACE(c.area.toStdString());
        window.reset();
        SetUp();
        // What the input will answer to a text. It belongs to the fixture, not the page, so it
        // stays until the next row sets it.
        input.answer = c.typed;
        control<QPushButton>("按钮1")->click();
        forward({1, "1", "a", "s", "11"});
        EXPECT_EQ(area(), c.area);
        EXPECT_EQ(input.take(), c.calls);
    }
}

TEST_F(ForwardingRow, ABatchsNumbersAreTypedWhetherOrNotForwardingRuns) {
    signedIn.clock = std::make_shared<test::FakeClock>();  // the pauses between the lines pass at once
    using Call = RecordingInput::Call;
    // For two numbers: each line carries its own \r\n and is followed by an Enter with 4 and 1;
    // the Enter with 0 and 0 comes once, after the last.
    const std::vector<Call> expected{{0, "COM1 13800000001\r\n"},
                                     {0, {}, desktop::kEnterKey, 4, 1},
                                     {0, "COM3 13800000003\r\n"},
                                     {0, {}, desktop::kEnterKey, 4, 1},
                                     {0, {}, desktop::kEnterKey, 0, 0}};
    // The rounds share one page, so the three runs meet forwarding never started, running and
    // stopped, in this order.
    for (const char* button : {"", "按钮1", "按钮2"}) {
        SCOPED_TRACE(button);
        if (*button) control<QPushButton>(button)->click();
        report([&] { return panel->numbersTaken({"COM1 13800000001", "COM3 13800000003"}); });
        EXPECT_EQ(input.take(), expected);
    }
    // Nothing taken: the closing Enter still goes.
    report([&] { return panel->numbersTaken({}); });
    EXPECT_EQ(input.take(), (std::vector<Call>{{0, {}, desktop::kEnterKey, 0, 0}}));
    EXPECT_TRUE(area().isEmpty());
}

// A window that refuses our input: the batch stops at its first line and says why.
TEST_F(ForwardingRow, ABatchForARefusingWindowStopsAndIsNoted) {
    signedIn.clock = std::make_shared<test::FakeClock>();
    input.answer = desktop::WindowInput::Typed::refused;
    report([&] { return panel->numbersTaken({"COM1 13800000001", "COM2 13800000002"}); });
    // Neither the first line's Enter, nor the second number, nor the closing Enter is sent after
    // the refusal.
    EXPECT_EQ(input.take(), (std::vector<RecordingInput::Call>{{0, "COM1 13800000001\r\n"}}));
    EXPECT_EQ(area(), ForwardingPanel::refusedNote());
}

TEST_F(ForwardingRow, TheAreaOnlyGrows) {
    control<QPushButton>("按钮1")->click();
    forward({1, "1", "a", "s", "11"});
    forward({2, "2", "b", "s", "22"});
    EXPECT_EQ(area(), q("COM1-----a-----11\nCOM2-----b-----22\n"));
}

TEST_F(ForwardingRow, ANoteGoesIntoTheAreaWhetherOrNotForwardingRunsAndTypesNothing) {
    panel->note(desks::unreleasedNote());
    control<QPushButton>("按钮1")->click();
    forward({1, "1", "a", "s", "11"});
    panel->note(desks::favouritesUnloadedNote());
    EXPECT_EQ(area(), q("服务器无法连接：号码未能释放，仍留在列表中，本次未取号\nCOM1-----a-----11\n"
                        "服务器无法连接：收藏项目未能加载，当前项目不变\n"));
    EXPECT_EQ(input.take().size(), 3u);  // the code's text and its two Enters, nothing for the notes
}

TEST_F(ForwardingRow, HelpOpensTheForwardHelpWindowModal) {
    control<QPushButton>("按钮3")->click();
    QWidget* help = nullptr;
    // The click returns without waiting for the modal window to be closed, so the test can look
    // for it, repeating the search while events run.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            help = page->findChild<QWidget*>(QStringLiteral("ForwardHelpWindow"));
            return help && help->isVisible();
        },
        5000));
    EXPECT_EQ(help->windowModality(), Qt::ApplicationModal);
    help->close();
}

}  // namespace
