/*
 * Offers two ways to top up: the manual tab shows the account to transfer to and takes the trade
 * number of the transfer, the other turns an amount into a QR picture. The manual calls go through
 * runResponsive from the window's own slots, while the QR request is a task of m_qrWorker and
 * reaches the controls through runOnUi. An account once read is kept in m_transferAccount, from
 * which the label and the copy button both take it.
 */
#include "account/RechargeWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPixmap>

#include "account/InstructionPicture.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "gui/Worker.h"
#include "ui_RechargeWindow.h"

namespace velquin::account {

namespace {

constexpr int kManualTab = 0;
// Counted in GBK bytes, where a Chinese character takes two.
constexpr std::size_t kTradeNumberBytes = 32;

}  // namespace

RechargeWindow::RechargeWindow(const PlatformClient& platform, Clock& clock,
                               std::optional<TransferAccount>& transferAccount, QWidget* parent)
    : QDialog(parent),
      m_platform(platform),
      m_clock(clock),
      m_transferAccount(transferAccount),
      m_ui(std::make_unique<Ui::RechargeWindow>()),
      m_qrWorker(std::make_unique<gui::Worker>(platform, clock, [this](gui::WorkerContext& c) { requestQrCode(c); })) {
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("支付宝充值  客服QQ：") + QString::fromStdString(platform.deployment().serviceQq));
    m_ui->图片框1->setPixmap(instructionPicture());
    // Stays hidden except while a QR request runs; requestQrCode shows it and hides it again.
    m_ui->透明标签2->hide();
    // The caller's optional may already hold an account, which is then shown before any query.
    showTransferAccount();

    // Asks the platform again on every return to the manual tab, so the account shown is renewed
    // each time.
    connect(m_ui->高级选择夹1, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == kManualTab) queryTransferAccount();
    });
    connect(m_ui->按钮1, &QPushButton::clicked, this, &RechargeWindow::copyTransferAccount);
    connect(m_ui->按钮_支付宝充值, &QPushButton::clicked, this, &RechargeWindow::submitTradeNumber);
    connect(m_ui->按钮_二维码充值, &QPushButton::clicked, this, [this] { m_qrWorker->start(); });
    // Each tab's box presses its own button, and only while the button takes clicks.
    connect(m_ui->编辑框_支付宝订单, &QLineEdit::returnPressed, m_ui->按钮_支付宝充值, &QPushButton::click);
    connect(m_ui->编辑框_二维码充值金额, &QLineEdit::returnPressed, m_ui->按钮_二维码充值, &QPushButton::click);
}

RechargeWindow::~RechargeWindow() {
    // The worker goes first, while the controls its task uses still exist.
    m_qrWorker.reset();
}

bool RechargeWindow::qrRequestRunning() const {
    return m_qrWorker->isRunning();
}

void RechargeWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window opens on the manual tab, and no tab change is reported for that: ask now, once
    // the window is up, or the tab would show no account until the user turns the tabs.
    if (!m_shownOnce && m_ui->高级选择夹1->currentIndex() == kManualTab) {
        // Queued, so the request starts from the event loop after this handler has returned; a
        // direct call would hold up the show event until the platform answered.
        QMetaObject::invokeMethod(this, &RechargeWindow::queryTransferAccount, Qt::QueuedConnection);
    }
    // Showing the same window again does not repeat the query; from then on the tab changes bring
    // it.
    m_shownOnce = true;
}

void RechargeWindow::queryTransferAccount() {
    const ApiReply reply = gui::runResponsive([this] {
        ApiClient client;
        return m_platform.transferAccount(client);
    });
    auto account = readTransferAccountReply(reply.text);
    // A reply that cannot be read as an account is shown as a message, and the account held so far
    // stays in use.
    if (!account) {
        gui::Messages::info(this, gui::fromGbk(reply.text));
        return;
    }
    m_transferAccount = std::move(*account);
    showTransferAccount();
}

void RechargeWindow::showTransferAccount() {
    if (!m_transferAccount) {
        m_ui->透明标签55->setText(QStringLiteral("第一步："));
        return;
    }
    m_ui->透明标签55->setText(QStringLiteral("转账支付宝：") + gui::fromGbk(m_transferAccount->account) +
                              QStringLiteral(" （") + gui::fromGbk(m_transferAccount->holderName) +
                              QStringLiteral("）"));
}

void RechargeWindow::copyTransferAccount() {
    // Before the first successful query there is nothing to copy, and the clipboard keeps what it
    // has.
    if (!m_transferAccount || m_transferAccount->account.empty()) return;
    QGuiApplication::clipboard()->setText(gui::fromGbk(m_transferAccount->account));
}

void RechargeWindow::submitTradeNumber() {
    // Untrimmed: a space counts towards the 32 bytes and is sent.
    const std::string tradeNumber = gui::toGbk(m_ui->编辑框_支付宝订单->text());
    if (tradeNumber.empty()) {
        gui::Messages::info(this, QStringLiteral("请输入支付宝订单交易号"));
        return;
    }
    // The length must match exactly: 31 digits are refused and so are 33. Empty input was caught
    // above for the sake of its own message.
    if (tradeNumber.size() != kTradeNumberBytes) {
        gui::Messages::info(this, QStringLiteral("支付宝订单交易号长度不符合"));
        return;
    }
    const ApiReply reply = gui::runResponsive([this, &tradeNumber] {
        ApiClient client;
        return m_platform.submitTradeNumber(client, tradeNumber);
    });
    gui::Messages::info(this, gui::fromGbk(reply.text));
}

// On the worker's thread; every touch of a control goes through runOnUi.
void RechargeWindow::requestQrCode(gui::WorkerContext& context) {
    // An empty result means that the box was not read, so the task ends without a request.
    const auto amount = context.runOnUi([this] { return gui::toGbk(m_ui->编辑框_二维码充值金额->text()); });
    if (!amount) return;
    // This early return comes before the button is disabled, so it has nothing to restore.
    if (!reachesMinimumAmount(*amount)) {
        context.runOnUi([this] { gui::Messages::info(this, QStringLiteral("充值金额不能少于10")); });
        return;
    }
    context.runOnUi([this] {
        m_ui->按钮_二维码充值->setEnabled(false);
        m_ui->透明标签2->show();
    });
    // Runs on the worker's thread between two UI steps, so the window stays usable while the
    // platform answers.
    const QrReply reply = readQrReply(context.platform().qrRecharge(context.api(), *amount));
    // The returns in here leave only the lambda: after an error message the step below still runs
    // and gives the button back. The reply is borrowed, so this step must end before requestQrCode
    // does.
    context.runOnUi([this, &reply] {
        if (reply.message) {
            gui::Messages::info(this, gui::fromGbk(*reply.message));
            return;
        }
        // Bytes that are no picture leave the box empty.
        QPixmap picture;
        picture.loadFromData(reinterpret_cast<const uchar*>(reply.picture.data()),
                             static_cast<uint>(reply.picture.size()));
        QLabel* box = m_ui->图片框2;
        // Pictures are only made smaller: in a box of 200 by 200, one of 400 by 200 becomes 200 by
        // 100 and one of 150 by 150 stays as it is, since enlarging would blur the code.
        if (picture.width() > box->width() || picture.height() > box->height())
            picture = picture.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        box->setPixmap(picture);
    });
    // Undoes the step before the request, for a picture and a message alike; without it the button
    // would stay disabled and the Enter key of its box dead as well.
    context.runOnUi([this] {
        m_ui->按钮_二维码充值->setEnabled(true);
        m_ui->透明标签2->hide();
    });
}

}  // namespace velquin::account
