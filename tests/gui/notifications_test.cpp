/*
 * Checks when an arrived verification code becomes a desktop notification, what that notification
 * says, and that clicking it brings the window back. A recording notifier takes the place of the
 * desktop's, and codes are announced by emitting the receive page's signal directly, so no server
 * exchange is involved. Whether the window is active decides the outcome, so each test settles the
 * focus first and waits for it before it emits anything.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/Notifications.h"
#include "desktop/Notifier.h"
#include "gui/Messages.h"
#include "mainwindow/MainWindow.h"
#include "reception/ReceivePage.h"
#include "support/FakeClock.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace velquin::app;
using test::FakeClock;

namespace {

class RecordingNotifier final : public desktop::Notifier {
public:
    struct Shown {
        QString title, body;
        bool operator==(const Shown&) const = default;
    };
    void show(const QString& title, const QString& body) override { shown.push_back({title, body}); }
    std::vector<Shown> shown;
};

class NotificationsTest : public test::SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        signedIn.clock = std::make_shared<FakeClock>(LocalDateTime{2026, 3, 14, 9, 30, 0}, FakeClock::Pauses::manual);
    }

    std::unique_ptr<mainwindow::MainWindow> openWindow() {
        // The receive page is the one page supplied, since its signal is what the notifications
        // listen to. The factory captures the fixture, which therefore has to outlive the window.
        mainwindow::PageList pages{
            {mainwindow::PageSlot::receive,
             [this] { return new reception::ReceivePage(signedIn.platform, *signedIn.clock, false, nullptr); }}};
        auto window = std::make_unique<mainwindow::MainWindow>(signedIn.platform, *signedIn.clock, pages);
        window->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->firstActivationDone(); }, 10000));
        return window;
    }

    // Another top-level window takes the focus, as a chat window would.
    void lookElsewhere() {
        elsewhere = std::make_unique<QWidget>();
        elsewhere->show();
        elsewhere->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(elsewhere.get()));
    }

    static reception::ReceivePage& receivePage(mainwindow::MainWindow& w) {
        // The cast result is used unchecked, so the window must have been opened with the page
        // list above.
        return *qobject_cast<reception::ReceivePage*>(w.page(mainwindow::PageSlot::receive));
    }

    std::unique_ptr<QWidget> elsewhere;
};

}  // namespace

TEST_F(NotificationsTest, OnePerArrivedCodeOnlyWhileTheWindowIsNotActiveAndEnabled) {
    struct Case {
        bool enabled, windowActive;
        std::size_t expected;
    };
    // Two codes are emitted per round, so the count is 2 when notifications are enabled and the
    // window is inactive, and 0 if either condition fails.
    for (const Case& c : {Case{true, false, 2}, Case{true, true, 0}, Case{false, false, 0}}) {
        auto window = openWindow();
        RecordingNotifier notifier;
        new Notifications(*window, notifier, c.enabled);
        if (c.windowActive) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        } else {
            lookElsewhere();
        }
        auto& page = receivePage(*window);
        emit page.codeArrived(QStringLiteral("[1001]青橙外卖 - {价格}：0.3"), QStringLiteral("13800138000"),
                              QStringLiteral("731946"), false);
        // This covers the short forms: a project without a bracketed ID stays as it is, a number
        // of three digits is shown whole, and the final true adds the copied mark.
        emit page.codeArrived(QStringLiteral("1002"), QStringLiteral("123"), QStringLiteral("5520"), true);
        ASSERT_EQ(notifier.shown.size(), c.expected) << c.enabled << c.windowActive;
        if (c.expected == 2) {
            // The project by its name, the last four digits only, and the code.
            EXPECT_EQ(notifier.shown[0], (RecordingNotifier::Shown{QStringLiteral("青橙外卖"),
                                                                   QStringLiteral("尾号 8000 的验证码：731946")}));
            EXPECT_EQ(notifier.shown[1],
                      (RecordingNotifier::Shown{QStringLiteral("1002"),
                                                QStringLiteral("尾号 123 的验证码：5520（已复制）")}));
        }
    }
}

TEST_F(NotificationsTest, ClickingANotificationRaisesTheMainWindow) {
    auto window = openWindow();
    RecordingNotifier notifier;
    new Notifications(*window, notifier, true);
    // The window is both minimized and without focus, so the click has to undo the two together.
    window->showMinimized();
    lookElsewhere();
    emit notifier.activated();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_FALSE(window->isMinimized());
}
