// Notifications on Windows: the desktop's notifier is the tray's balloon, fed by the same rules and texts as
// on Linux. The offscreen platform has no tray, so the balloon's show is recorded where it would appear.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/Notifications.h"
#include "desktop/Notifier.h"
#include "desktop/TrayBalloon.h"
#include "mainwindow/MainWindow.h"
#include "reception/ReceivePage.h"
#include "sending/SendPage.h"
#include "support/FakeClock.h"
#include "support/SignedInFixture.h"

using namespace velquin;

namespace {

// The defaulted comparison lets a whole list of balloons be checked at once, including their
// number and order.
struct Balloon {
    QString title, body;
    bool operator==(const Balloon&) const = default;
};

class Win32NotificationsTest : public test::SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        signedIn.clock =
            std::make_shared<test::FakeClock>(LocalDateTime{2026, 3, 14, 9, 30, 0}, test::FakeClock::Pauses::manual);
        // Each balloon is kept as title and body in order of arrival. The hook points to this
        // fixture, which is why TearDown takes it away first.
        desktop::TrayBalloon::setShowHook([this](const QString& title, const QString& body) {
            balloons.push_back({title, body});
        });
    }
    void TearDown() override {
        desktop::TrayBalloon::setShowHook({});
        SignedInFixture::TearDown();
    }

    std::vector<Balloon> balloons;
};

}  // namespace

TEST_F(Win32NotificationsTest, ArrivedCodesAndSendResultsShowTheTraysBalloonUnlessTurnedOff) {
    // Both rounds send the same two events; only the switch differs, so an empty list in the
    // second round is due to the switch.
    for (const bool enabled : {true, false}) {
        balloons.clear();
        // The window gets just the two pages whose signals lead to notifications.
        mainwindow::PageList pages{
            {mainwindow::PageSlot::receive,
             [this] { return new reception::ReceivePage(signedIn.platform, *signedIn.clock, false, nullptr); }},
            {mainwindow::PageSlot::send, [this] { return new sending::SendPage(signedIn.platform, *signedIn.clock); }}};
        mainwindow::MainWindow window(signedIn.platform, *signedIn.clock, pages);
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.firstActivationDone(); }, 10000));
        const std::unique_ptr<desktop::Notifier> notifier = desktop::makeDesktopNotifier();
        new app::Notifications(window, *notifier, enabled);
        // Another window takes the focus, so the events arrive while the user is not looking at
        // the main window.
        QWidget elsewhere;  // a chat window in front
        elsewhere.show();
        elsewhere.activateWindow();
        // Activation arrives through the event loop, so the signals must not be sent before it has
        // taken effect.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));

        auto* receive = qobject_cast<reception::ReceivePage*>(window.page(mainwindow::PageSlot::receive));
        auto* send = qobject_cast<sending::SendPage*>(window.page(mainwindow::PageSlot::send));
        // The signals are emitted by hand, which needs no server and no waiting for a code.
        emit receive->codeArrived(QStringLiteral("[1001]青橙外卖 - {价格}：0.3"), QStringLiteral("13800138000"),
                                  QStringLiteral("731946"), true);
        emit send->sendResultFinal(QStringLiteral("[1002]星河出行 - {价格}：0.5 - (发短信)"),
                                   QStringLiteral("13900139000"), QStringLiteral("发送成功"));
        // Checked right after the signals without waiting, just as the balloons of the first round
        // are.
        if (!enabled) {
            EXPECT_TRUE(balloons.empty());
            continue;
        }
        // The title is the project's bare name: "[1001]" in front and the price behind it are cut
        // off, and so is the "(发短信)" of the second one. The body names the last four digits of the
        // phone number: 13800138000 becomes 8000.
        EXPECT_EQ(balloons, (std::vector<Balloon>{
                                {QStringLiteral("青橙外卖"), QStringLiteral("尾号 8000 的验证码：731946（已复制）")},
                                {QStringLiteral("星河出行"), QStringLiteral("尾号 9000 的发送结果：发送成功")}}));
    }
}
