// Real key presses on the shell and its windows: the letters of the menus, Tab, Return and Escape.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <optional>

#include "account/RechargeWindow.h"
#include "app/ProductPages.h"
#include "app/Services.h"
#include "catalogue/ApplyProjectWindow.h"
#include "desktop/Links.h"
#include "desktop/Process.h"
#include "gui/Page.h"
#include "mainwindow/MainWindow.h"
#include "notices/AnnouncementWindow.h"
#include "notices/ApiDocWindow.h"
#include "notices/ForwardHelpWindow.h"
#include "support/FakeClock.h"
#include "support/ModalCloser.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace velquin::mainwindow;

namespace {

class KeyboardTest : public test::SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        // Pauses pass at once: a menu item's load waits for none of them.
        clock = std::make_shared<test::FakeClock>();
        signedIn.clock = clock;
        desktop::Links::setOpenHook([](const QString&) { return true; });
        desktop::Process::setExitHook([](int) {});
    }
    void TearDown() override {
        SignedInFixture::TearDown();
        desktop::Links::setOpenHook({});
        desktop::Process::setExitHook({});
    }

    std::unique_ptr<MainWindow> openShell() {
        auto window = std::make_unique<MainWindow>(signedIn.platform, *signedIn.clock,
                                                   app::productPages({signedIn.platform, *signedIn.clock}), nullptr);
        app::connectShellDialogs(*window, {signedIn.platform, signedIn.account, *signedIn.clock});
        window->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->firstActivationDone(); }, 10000));
        // The favourites of the number pages load first, and the window takes no input meanwhile.
        const auto* receive = control<QComboBox>(window.get(), "组合框_取号_项目列表");
        const auto* send = control<QComboBox>(window.get(), "组合框_发短信_项目列表");
        EXPECT_TRUE(settled(window.get(), [&] { return receive->count() > 0 && send->count() > 0; }));
        return window;
    }

    // A load the window waits for holds it disabled.
    static bool settled(
        const QWidget* window, const std::function<bool()>& done = [] { return true; }) {
        return QTest::qWaitFor([&] { return done() && window->isEnabled(); }, 10000);
    }

    // Shown and in front, so that its keys reach it.
    template <class W>
    static std::unique_ptr<W> active(std::unique_ptr<W> window) {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

    std::shared_ptr<test::FakeClock> clock;
    std::optional<TransferAccount> transferAccount;
};

}  // namespace

TEST_F(KeyboardTest, EveryLetterInBracketsOfAMenuChoosesItsItem) {
    auto w = openShell();
    static const QRegularExpression letter(QStringLiteral("\\((&?)([A-Z])\\)$"));
    int lettered = 0;
    for (QMenu* menu : w->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            const auto match = letter.match(action->text());
            if (!match.hasMatch()) continue;
            SCOPED_TRACE(action->text().toStdString());
            ++lettered;
            EXPECT_EQ(match.captured(1), QStringLiteral("&"));  // drawn underlined
            // The choice alone, without running the command: the command's own tests do that.
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QSignalSpy chosen(action, &QAction::triggered);
            menu->popup(w->mapToGlobal(QPoint(100, 100)));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            QTest::keyClick(menu, static_cast<Qt::Key>(Qt::Key_A + (match.captured(2)[0].unicode() - u'A')));
            EXPECT_EQ(chosen.count(), 1);
            EXPECT_FALSE(menu->isVisible());
        }
    }
    EXPECT_EQ(lettered, 21);  // the receive list's four among them
}

TEST_F(KeyboardTest, TabGoesFromTheToolbarIntoThePageAndRoundAgain) {
    auto w = openShell();
    for (ToolbarButton which : {ToolbarButton::receive, ToolbarButton::send, ToolbarButton::projectList}) {
        QToolButton* start = w->toolbarButton(which);
        QTest::mouseClick(start, Qt::LeftButton);
        SCOPED_TRACE(start->objectName().toStdString());
        ASSERT_TRUE(settled(w.get()));
        ASSERT_TRUE(start->hasFocus());
        QWidget* page = w->page(w->currentPage());
        int onPage = 0;
        int presses = 0;
        do {
            ASSERT_TRUE(settled(w.get()));  // a load that starts meanwhile holds the keys back until it ends
            key(Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            const bool inPage = page->isAncestorOf(focus);
            EXPECT_TRUE(inPage || qobject_cast<QToolButton*>(focus)) << focus->objectName().toStdString();
            if (inPage) ++onPage;
        } while (QApplication::focusWidget() != start && ++presses < 100);
        EXPECT_EQ(QApplication::focusWidget(), start);
        EXPECT_GE(onPage, 3);
    }
}

TEST_F(KeyboardTest, ReturnInABoxPressesItsButton) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
        const char* box;
        const char* button;
        int tab = -1;  // the page of the window's tab control the box is on
    };
    std::unique_ptr<MainWindow> shell;
    const auto smsRecords = [&]() -> std::unique_ptr<QWidget> {
        shell = openShell();
        shell->showPage(PageSlot::smsRecords);
        return nullptr;
    };
    const auto recharge = [&]() -> std::unique_ptr<QWidget> {
        return std::make_unique<account::RechargeWindow>(signedIn.platform, *signedIn.clock, transferAccount);
    };
    const auto apply = [&]() -> std::unique_ptr<QWidget> {
        return std::make_unique<catalogue::ApplyProjectWindow>(signedIn.platform);
    };
    const std::vector<Case> cases{
        {"records", smsRecords, "编辑框_短信明细_搜索", "按钮_短信明细_搜索"},
        {"recharge by trade number", recharge, "编辑框_支付宝订单", "按钮_支付宝充值", 0},
        {"recharge by QR code", recharge, "编辑框_二维码充值金额", "按钮_二维码充值", 1},
        {"apply to receive", apply, "编辑框_收码项目名", "按钮_收码添加"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = c.open();
        QWidget* root = window ? window.get() : shell.get();
        if (window) window = active(std::move(window));
        if (c.tab >= 0) control<QTabWidget>(root, "高级选择夹1")->setCurrentIndex(c.tab);
        auto* box = control<QLineEdit>(root, c.box);
        auto* button = control<QPushButton>(root, c.button);
        ASSERT_TRUE(box && button);
        QSignalSpy pressed(button, &QPushButton::clicked);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(pressed.count(), 1);
        if (auto* r = qobject_cast<account::RechargeWindow*>(root)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !r->qrRequestRunning(); }, 10000));
        }
    }
}

TEST_F(KeyboardTest, EscapeClosesWhatOnlyCloses) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
    };
    const std::vector<Case> cases{
        {"API document", [&] { return std::make_unique<notices::ApiDocWindow>(signedIn.platform); }},
        {"forwarding help", [&] { return std::make_unique<notices::ForwardHelpWindow>(signedIn.platform); }},
        {"announcement", [&] { return std::make_unique<notices::AnnouncementWindow>(signedIn.platform); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = active(c.open());
        key(Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    }

    // The join panel of the docking page, as its 取消 does.
    auto w = openShell();
    QTest::mouseClick(w->toolbarButton(ToolbarButton::docking), Qt::LeftButton);
    control<QToolButton>(w.get(), "超级按钮_加入对接")->click();
    auto* panel = control<QGroupBox>(w.get(), "分组框_加入对接");
    ASSERT_TRUE(panel->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(w->isVisible());
}

// The document is to be read, and a multi-line box hands Tab on instead of taking a tab character.
TEST_F(KeyboardTest, MultiLineBoxesPassTabOnAndTheDocumentIsReadOnly) {
    auto document = active(std::make_unique<notices::ApiDocWindow>(signedIn.platform));
    auto* text = control<QPlainTextEdit>(document.get(), "编辑框1");
    const QString shipped = text->toPlainText();
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("x"));
    key(Qt::Key_Delete);
    EXPECT_EQ(text->toPlainText(), shipped);
    document.reset();

    auto apply = active(std::make_unique<catalogue::ApplyProjectWindow>(signedIn.platform));
    auto* templateBox = control<QPlainTextEdit>(apply.get(), "编辑框_收码短信模板");
    templateBox->setFocus();
    key(Qt::Key_Tab);
    EXPECT_FALSE(templateBox->hasFocus());
    EXPECT_TRUE(templateBox->toPlainText().isEmpty());
}

// The button of the current page is drawn with its focus after a click, not only after Tab; and a
// pointer that left a button while a modal window was up leaves no hover frame behind.
TEST_F(KeyboardTest, TheToolbarShowsTheCurrentPageAndNoStaleHover) {
    auto w = openShell();
    QToolButton* send = w->toolbarButton(ToolbarButton::send);
    send->click();
    ASSERT_TRUE(send->hasFocus());
    const QImage current = send->grab().toImage();
    w->toolbarButton(ToolbarButton::receive)->click();
    ASSERT_FALSE(send->hasFocus());
    EXPECT_NE(send->grab().toImage(), current);

    QToolButton* recharge = w->toolbarButton(ToolbarButton::recharge);
    QTest::mouseMove(recharge);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recharge->underMouse(); }, 10000));
    {
        // Under X11 the button under a modal window never hears that the pointer left it.
        const test::ModalCloser closer([&](QWidget*) {
            QCursor::setPos(w->mapToGlobal(QPoint(400, 400)));
            recharge->setAttribute(Qt::WA_UnderMouse, true);
        });
        recharge->click();
        ASSERT_EQ(closer.closed(), std::vector<std::string>{"velquin::account::RechargeWindow"});
    }
    EXPECT_FALSE(recharge->underMouse());
}
