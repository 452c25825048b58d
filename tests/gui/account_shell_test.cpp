// The account windows as the shell opens them: modal over the main window, the transfer account kept
// across openings of the recharge window, and an accepted withdrawal reloading the withdrawal list
// without turning the page.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/ProductPages.h"
#include "gui/Page.h"
#include "mainwindow/MainWindow.h"
#include "support/ModalCloser.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace velquin::mainwindow;

namespace {

// Stands in for the withdrawal list page: counts the loads it is asked for.
class CountingPage final : public gui::Page {
public:
    void loadRequested() override { ++loads; }
    int loads = 0;
};

class AccountShellTest : public test::SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        withDemoProfile();
        window = std::make_unique<MainWindow>(
            signedIn.platform, *signedIn.clock,
            PageList{{PageSlot::withdrawals, [this] { return withdrawals = new CountingPage; }}});
        app::connectShellDialogs(*window, {signedIn.platform, signedIn.account, *signedIn.clock});
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->firstActivationDone(); }, 10000));
    }
    void TearDown() override {
        window.reset();
        SignedInFixture::TearDown();
    }

    std::unique_ptr<MainWindow> window;
    CountingPage* withdrawals = nullptr;
};

TEST_F(AccountShellTest, AnAcceptedWithdrawalReloadsTheListWherePagesStand) {
    window->showPage(PageSlot::receive);
    const test::ModalCloser closer([](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("编辑框4"))->setText(QStringLiteral("10"));
        modal->findChild<QPushButton*>(QStringLiteral("按钮5"))->click();
    });
    emit window->dialogRequested(ShellDialog::withdraw);
    EXPECT_EQ(closer.closed(), std::vector<std::string>{"velquin::account::DeveloperWithdrawWindow"});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("提现申请已提交，处理中")});
    EXPECT_EQ(withdrawals->loads, 1);
    EXPECT_EQ(window->currentPage(), PageSlot::receive);
}

TEST_F(AccountShellTest, TheTransferAccountOutlivesTheRechargeWindow) {
    std::vector<QString> labels;
    const auto label = [](QWidget* modal) { return modal->findChild<QLabel*>(QStringLiteral("透明标签55"))->text(); };
    // Closed once its opening query has been answered (the first time) or refused (the second).
    const test::ModalCloser closer([&](QWidget* modal) { labels.push_back(label(modal)); },
                                   [&](QWidget* modal) {
                                       return labels.empty() ? label(modal) != QStringLiteral("第一步：")
                                                             : !messages().isEmpty();
                                   });
    emit window->dialogRequested(ShellDialog::recharge);
    sim().setNextReply("cx", gbk("系统维护中"));
    emit window->dialogRequested(ShellDialog::recharge);
    ASSERT_EQ(closer.closed().size(), 2U);
    const QString known = QStringLiteral("转账支付宝：pay@velquin.example （杭州维昆科技有限公司）");
    EXPECT_EQ(labels, (std::vector<QString>{known, known}));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("系统维护中")});
}

}  // namespace
