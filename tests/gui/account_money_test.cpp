// The recharge and withdrawal windows against the simulator: the transfer account and its copy, the
// trade number, the QR request on its worker, and the withdrawal application.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QSignalSpy>
#include <QTabWidget>
#include <optional>
#include <string>
#include <vector>

#include "account/DeveloperWithdrawWindow.h"
#include "account/RechargeWindow.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "core/Recharge.h"
#include "support/SignedInFixture.h"

using namespace velquin;
using namespace velquin::account;

namespace {

// Types into the real dialogs, presses their buttons and compares the messages shown, the request
// paths the simulator logged and the simulator's own account state with fixed expectations. The
// fixture opens the recharge window and holds the transfer account that successive windows share.
// Opening that window already logs a request, so tests interested only in later traffic call
// forget() first. QR requests end on a worker, so those tests wait for it before looking at the
// picture, the button or the label. An expected path is an endpoint, these credentials, then the
// parameters.
const std::string kUser = "username=demo01&password=demo123456";
// The length is given explicitly, so exactly these three bytes are the marker. In a QR reply it
// separates the message text from whatever stands before it.
const std::string kMarker{"\xFF\x7B\xE7", 3};
const QString kAccountLabel = QStringLiteral("转账支付宝：pay@velquin.example （杭州维昆科技有限公司）");

// Signs in with the demo profile before each test. The transfer account is a fixture member, so it
// outlives a window and a second window in the same test can find it filled.
class AccountMoneyTest : public test::SignedInFixture {
protected:
    void SetUp() override {
        SignedInFixture::SetUp();
        withDemoProfile();
    }
    // The wait ends as soon as the request log is not empty, so the log must be empty on entry. A
    // test that opens a second window calls forget() first; otherwise the old entries would end
    // the wait before the new query went out.
    std::unique_ptr<RechargeWindow> openRecharge() {
        auto window = shown(std::make_unique<RechargeWindow>(signedIn.platform, *signedIn.clock, transferAccount));
        // Opening asks for the account once the window is up.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !sentPaths().empty(); }, 10000));
        // A logged path only proves that the request was sent. Handling the pending events here
        // gives the window its turn before the test looks at it.
        QCoreApplication::processEvents();
        return window;
    }
    static QLabel* qrPicture(QWidget* window) { return control<QLabel>(window, "图片框2"); }
    // Presses the QR button and waits for its worker to end.
    static void requestQr(RechargeWindow* window, const QString& amount) {
        type(window, "编辑框_二维码充值金额", amount);
        press(window, "按钮_二维码充值");
        // When no request is running the wait ends on its first look, so this helper serves
        // refused amounts as well as sent ones.
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->qrRequestRunning(); }, 10000));
    }
    // isVisible() is also false for a child of a hidden tab page, so callers turn to the QR tab
    // first; on the manual tab the label check would prove nothing.
    static void expectQrIdle(QWidget* window) {
        EXPECT_TRUE(control<QPushButton>(window, "按钮_二维码充值")->isEnabled());
        EXPECT_FALSE(control<QLabel>(window, "透明标签2")->isVisible());
    }
    // Whole cents, so 50.00 yuan is 5000 and comparisons are exact. The account pointer is used up
    // within the one expression that fetched the state and is not kept.
    std::int64_t balanceCents() const { return sim().state().findAccount("demo01")->balanceCents; }

    // Empty until a cx query succeeds. It is handed to each recharge window the tests build, which
    // is how a later window can show an account that its own query failed to fetch.
    std::optional<TransferAccount> transferAccount;
};

TEST_F(AccountMoneyTest, RechargeWindowLayout) {
    const auto window = openRecharge();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("支付宝充值  客服QQ：800012345"));
    EXPECT_EQ(window->size(), QSize(560, 456));
    auto* tabs = control<QTabWidget>(window.get(), "高级选择夹1");
    // The checks below read tabs 0 and 1, so a wrong count ends the test here.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("手动充值"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("扫码充值"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    auto* instruction = control<QLabel>(window.get(), "图片框1");
    EXPECT_EQ(instruction->size(), QSize(265, 318));
    EXPECT_EQ(instruction->pixmap().size(), QSize(265, 318));
    EXPECT_EQ(control<QLabel>(window.get(), "透明标签1")->text(),
              QStringLiteral("注意：转账时备注只能填平台登录用户名。低于10不一定自动到账。"));
    EXPECT_EQ(control<QLabel>(window.get(), "透明标签56")->text(),
              QStringLiteral("第二步：使用支付宝交易号例子：2018010120003001110016521811****（平台会记录转账的金额）"));
    EXPECT_EQ(control<QLabel>(window.get(), "透明标签57")->text(),
              QStringLiteral("第三步：输入完成转账交易的支付宝交易号再点击确认充值按钮，即可完成帐号充值"));
    EXPECT_EQ(control<QLabel>(window.get(), "透明标签58")->text(), QStringLiteral("订单号："));
    EXPECT_EQ(control<QPushButton>(window.get(), "按钮1")->text(), QStringLiteral("复制转账支付宝"));
    EXPECT_EQ(control<QPushButton>(window.get(), "按钮_支付宝充值")->text(), QStringLiteral("充值"));
    EXPECT_EQ(control<QLabel>(window.get(), "透明标签36")->text(), QStringLiteral("支付宝充值金额："));
    EXPECT_EQ(control<QPushButton>(window.get(), "按钮_二维码充值")->text(), QStringLiteral("充值"));
    EXPECT_EQ(control<QLabel>(window.get(), "透明标签103")->text(),
              QStringLiteral("输入充值的金额最低10元起，点击【充值】按钮系统会自动分配付款二维码付款成功后1分钟内自动"
                             "充值到平台账户中，扫码充值如提示失败请使用手动充值。"));
    EXPECT_EQ(control<QLabel>(window.get(), "透明标签2")->text(), QStringLiteral("正在生成二维码请稍后.."));
    // No QR request has been made yet, so the label holds no picture.
    EXPECT_TRUE(qrPicture(window.get())->pixmap().isNull());
    // The waiting label can only be judged hidden on its own account once its page is the current
    // one.
    tabs->setCurrentIndex(1);
    expectQrIdle(window.get());
}

TEST_F(AccountMoneyTest, TheAccountIsAskedForOnOpeningAndOnEveryTurnToTheManualTab) {
    // A known text makes an untouched clipboard distinguishable from one the copy button has
    // written.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    {
        // Before cx has answered the copy button does nothing.
        RechargeWindow unshown(signedIn.platform, *signedIn.clock, transferAccount);
        // Until the account is known the label holds only this step prefix.
        EXPECT_EQ(control<QLabel>(&unshown, "透明标签55")->text(), QStringLiteral("第一步："));
        control<QPushButton>(&unshown, "按钮1")->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
    {
        const auto window = openRecharge();
        // A single entry also shows that the window built above without being shown sent nothing:
        // the query comes from showing, not from construction.
        EXPECT_EQ(sentPaths(), std::vector<std::string>{"/cx/" + kUser});
        EXPECT_EQ(control<QLabel>(window.get(), "透明标签55")->text(), kAccountLabel);
        press(window.get(), "按钮1");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pay@velquin.example"));

        auto* tabs = control<QTabWidget>(window.get(), "高级选择夹1");
        tabs->setCurrentIndex(1);
        // Turning to the QR tab sends no query; only the turn back to the manual tab adds the
        // second entry.
        EXPECT_EQ(sentPaths().size(), 1U);
        tabs->setCurrentIndex(0);
        EXPECT_EQ(sentPaths(), (std::vector<std::string>{"/cx/" + kUser, "/cx/" + kUser}));
        EXPECT_TRUE(messages().isEmpty());
    }

    // A later opening whose cx fails keeps what the run knows, and says what the server said.
    forget();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Must be set before the window opens, because opening is what triggers the cx query this
    // reply answers.
    sim().setNextReply("cx", gbk("系统维护中"));
    const auto again = openRecharge();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("系统维护中")});
    // This is a new window and its own query failed, so the text can only come from the account
    // stored by the first opening.
    EXPECT_EQ(control<QLabel>(again.get(), "透明标签55")->text(), kAccountLabel);
    press(again.get(), "按钮1");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pay@velquin.example"));
}

// The length is checked on the text as typed, spaces included. Nothing is trimmed, either for the
// check or for the request.
TEST_F(AccountMoneyTest, TradeNumberOfExactly32BytesIsSentAsTyped) {
    const std::string number = "20180101200030011100165218005000";  // 50.00 yuan
    struct Case {
        std::string typed;
        const char* message;
        std::string wire;
    };
    // Lengths 0, 31 and 33 stop in the window. A leading space plus 30 digits is 31 bytes and
    // stops too, while 31 digits plus a trailing space make 32, so that text is sent with the
    // space as %20 and the simulator refuses it. The full number comes twice on purpose and in
    // this order: the first is credited, the second is reported as already used.
    const std::vector<Case> cases{
        {"", "请输入支付宝订单交易号", {}},
        {number.substr(0, 31), "支付宝订单交易号长度不符合", {}},
        {number + "1", "支付宝订单交易号长度不符合", {}},
        {" " + number.substr(0, 30), "支付宝订单交易号长度不符合", {}},
        {number.substr(0, 31) + " ", "交易号不存在", "&d=" + number.substr(0, 31) + "%20"},
        {number, "充值成功，到账50.00元", "&d=" + number},
        {number, "该交易号已充值", "&d=" + number},
    };
    const auto window = openRecharge();
    const std::int64_t before = balanceCents();
    for (const auto& c : cases) {
        SCOPED_TRACE("[" + c.typed + "]");
        // Drops the cx query from the opening and the traffic of the previous case, so the log
        // holds this case alone.
        forget();
        type(window.get(), "编辑框_支付宝订单", QString::fromStdString(c.typed));
        press(window.get(), "按钮_支付宝充值");
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(sentPaths(),
                  c.wire.empty() ? std::vector<std::string>{} : std::vector<std::string>{"/cz_tj/" + kUser + c.wire});
        // The box keeps its text after a refusal and after a success alike.
        EXPECT_EQ(boxText(window.get(), "编辑框_支付宝订单"), QString::fromStdString(c.typed));
    }
    // Three cases reach the simulator, but only one may add money: 50.00 yuan is 5000 cents.
    EXPECT_EQ(balanceCents(), before + 5000) << "credited once";
}

TEST_F(AccountMoneyTest, QrAmountBelowTenIsRefusedAndTenIsSentAsTyped) {
    const auto window = openRecharge();
    control<QTabWidget>(window.get(), "高级选择夹1")->setCurrentIndex(1);
    // An empty or non-numeric amount gets the same refusal as one that is too small, and no
    // request is sent.
    for (const char* amount : {"9.99", "0", "", "abc"}) {
        SCOPED_TRACE(amount);
        forget();
        requestQr(window.get(), QString::fromUtf8(amount));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("充值金额不能少于10")});
        EXPECT_TRUE(sentPaths().empty());
        expectQrIdle(window.get());
    }
    // Both spellings pass the limit of ten, and the request carries the typed spelling: 10.00 is
    // not shortened to 10.
    for (const char* amount : {"10", "10.00"}) {
        SCOPED_TRACE(amount);
        forget();
        // Without clearing, the picture from the previous amount would satisfy the check below
        // even if this request brought none.
        qrPicture(window.get())->clear();
        requestQr(window.get(), QString::fromUtf8(amount));
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(sentPaths(), std::vector<std::string>{"/sc/" + kUser + "&j=" + amount});
        const QPixmap picture = qrPicture(window.get())->pixmap();
        EXPECT_FALSE(picture.isNull()) << "the simulator's PNG is shown";
        EXPECT_LE(picture.width(), qrPicture(window.get())->width());
        expectQrIdle(window.get());
    }
}

// A reply containing the marker is read as a message, whatever bytes precede it, and the picture
// already on display is left alone.
TEST_F(AccountMoneyTest, AMarkedQrReplyIsAMessageAndThePictureStays) {
    const auto window = openRecharge();
    control<QTabWidget>(window.get(), "高级选择夹1")->setCurrentIndex(1);
    requestQr(window.get(), QStringLiteral("20"));
    const QImage first = qrPicture(window.get())->pixmap().toImage();
    // The cases compare against this image. If it were null, a window that shows no pictures at
    // all would pass.
    ASSERT_FALSE(first.isNull());

    struct Case {
        std::string body;
        const char* message;
    };
    // The first body starts like a PNG, yet the marker decides and the text after it is shown. The
    // second has two markers, and only the text between them is the message.
    const std::vector<Case> cases{
        {std::string("\x89PNG\r\n", 6) + kMarker + gbk("金额错误"), "金额错误"},
        {"x" + kMarker + gbk("第一段") + kMarker + gbk("第二段"), "第一段"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        forget();
        sim().setNextReply("sc", c.body);
        requestQr(window.get(), QStringLiteral("20"));
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(qrPicture(window.get())->pixmap().toImage(), first);
        expectQrIdle(window.get());
    }

    // The simulator refuses a small amount the same way.
    ApiClient client;
    // Calls the platform directly because the window would refuse 5 before sending it. The message
    // is compared as GBK bytes here, since no window has converted it for display.
    EXPECT_EQ(readQrReply(signedIn.platform.qrRecharge(client, "5")).message, gbk("充值金额不能少于10元"));
}

TEST_F(AccountMoneyTest, QrButtonIsDisabledWhileTheRequestRunsAndBackAfterAFailedOne) {
    const auto window = openRecharge();
    control<QTabWidget>(window.get(), "高级选择夹1")->setCurrentIndex(1);
    auto* button = control<QPushButton>(window.get(), "按钮_二维码充值");
    auto* label = control<QLabel>(window.get(), "透明标签2");
    // Set before the press so that the fault meets this request.
    sim().setFault("sc", sim::Fault::stall);
    type(window.get(), "编辑框_二维码充值金额", QStringLiteral("30"));
    // Pressed directly instead of through requestQr, which would wait for the end of a request
    // that is meant to hang.
    press(window.get(), "按钮_二维码充值");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isEnabled() && label->isVisible(); }, 10000));
    // The fault may only be cleared once the simulator holds the stalled reply. Cleared earlier,
    // the request could be answered normally and the failed path would go untested.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim().stalledReplies() == 1; }, 10000));
    sim().clearFaults();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->qrRequestRunning(); }, 10000));
    expectQrIdle(window.get());
    EXPECT_TRUE(qrPicture(window.get())->pixmap().isNull()) << "a broken body is no picture";
    // The failed request is silent: the button comes back, but no message appears.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(AccountMoneyTest, WithdrawalAcceptedClosesTheWindowAndAsksForTheListOnce) {
    const auto window = shown(std::make_unique<DeveloperWithdrawWindow>(signedIn.platform));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velquin开发着提现  客服QQ：800012345"));
    EXPECT_EQ(window->size(), QSize(398, 129));
    EXPECT_EQ(control<QLabel>(window.get(), "透明标签35")->text(),
              QStringLiteral("1：开发者提现10元起 \n\n2：每次提现需要间隔10分钟才能在次发起提现申请。"));
    EXPECT_EQ(control<QPushButton>(window.get(), "按钮5")->text(), QStringLiteral("确定"));
    // Created before the refused amounts are tried, so the final count of one also covers those
    // presses.
    QSignalSpy submitted(window.get(), &DeveloperWithdrawWindow::withdrawalSubmitted);

    // Amounts under ten and an empty box are refused in the window, without a request.
    for (const char* amount : {"9.5", "", "9.99"}) {
        SCOPED_TRACE(amount);
        forget();
        type(window.get(), "编辑框4", QString::fromUtf8(amount));
        press(window.get(), "按钮5");
        EXPECT_EQ(messages(), QStringList{QStringLiteral("提现金额最低10元起")});
        EXPECT_TRUE(sentPaths().empty());
    }
    forget();
    type(window.get(), "编辑框4", QStringLiteral("10"));
    press(window.get(), "按钮5");
    EXPECT_EQ(sentPaths(), std::vector<std::string>{"/tj/" + kUser + "&j=10"});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("提现申请已提交，处理中")});
    EXPECT_EQ(submitted.count(), 1);
    // The dialog closes but is not destroyed, as the test still owns it and can ask it.
    EXPECT_FALSE(window->isVisible());
    // A local copy, so the withdrawals and the account pointer below belong to the same snapshot.
    const auto state = sim().state();
    ASSERT_EQ(state.withdrawals.size(), 1U);
    // Stored in cents: the typed 10 becomes 1000.
    EXPECT_EQ(state.withdrawals[0].cents, 1000);
    EXPECT_EQ(state.findAccount("demo01")->withdrawableCents, 2620);
}

// The first withdrawal is there to start the simulator's waiting period, so that the next
// application gets a genuine refusal.
TEST_F(AccountMoneyTest, AnyOtherWithdrawalReplyKeepsTheWindowOpen) {
    {
        const auto first = shown(std::make_unique<DeveloperWithdrawWindow>(signedIn.platform));
        type(first.get(), "编辑框4", QStringLiteral("12.5"));
        press(first.get(), "按钮5");
        // A closed window means the application was accepted. Without that the first case below
        // would have no waiting period to run into.
        ASSERT_FALSE(first->isVisible());
    }
    struct Case {
        std::string injected;  // empty: the simulator's own answer
        const char* message;
    };
    const std::vector<Case> cases{
        {{}, "每次提现需要间隔10分钟"},
        {gbk("系统繁忙"), "系统繁忙"},
        {std::string(), ""},
    };
    // One window serves the three cases, which also shows that it can still be used after a
    // refusal.
    const auto window = shown(std::make_unique<DeveloperWithdrawWindow>(signedIn.platform));
    QSignalSpy submitted(window.get(), &DeveloperWithdrawWindow::withdrawalSubmitted);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.message);
        forget();
        // The index decides, not the string: the first and last entries both hold an empty one.
        // Entry 0 gets the simulator's own answer, while entry 2 is sent an empty body, which
        // still produces one message, with empty text.
        if (i > 0) sim().setNextReply("tj", c.injected);
        type(window.get(), "编辑框4", QStringLiteral("10"));
        press(window.get(), "按钮5");
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(sentPaths(), std::vector<std::string>{"/tj/" + kUser + "&j=10"});
        EXPECT_TRUE(window->isVisible());
    }
    // No reply in the list may trigger a reload of the withdrawal list.
    EXPECT_EQ(submitted.count(), 0);
}

}  // namespace
