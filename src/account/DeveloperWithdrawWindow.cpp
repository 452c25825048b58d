/*
 * Takes an amount, checks it against the minimum and hands it to the platform as a withdrawal. A
 * refused amount never leaves the window, while the platform's answer is shown whether it accepted
 * or not.
 */
#include "account/DeveloperWithdrawWindow.h"

#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "core/Recharge.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "ui_DeveloperWithdrawWindow.h"

namespace velquin::account {

DeveloperWithdrawWindow::DeveloperWithdrawWindow(const PlatformClient& platform, QWidget* parent)
    : QDialog(parent), m_platform(platform), m_ui(std::make_unique<Ui::DeveloperWithdrawWindow>()) {
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("Velquin开发着提现  客服QQ：") +
                   QString::fromStdString(platform.deployment().serviceQq));
    m_ui->透明标签35->setText(
        QStringLiteral("1：开发者提现10元起 \n\n2：每次提现需要间隔10分钟才能在次发起提现申请。"));
    connect(m_ui->按钮5, &QPushButton::clicked, this, &DeveloperWithdrawWindow::apply);
}

DeveloperWithdrawWindow::~DeveloperWithdrawWindow() = default;

void DeveloperWithdrawWindow::apply() {
    // The amount is sent exactly as typed, only converted to GBK; the check does not change it.
    const std::string amount = gui::toGbk(m_ui->编辑框4->text());
    if (!reachesMinimumAmount(amount)) {
        gui::Messages::info(this, QStringLiteral("提现金额最低10元起"));
        return;
    }
    const api::StatusReply reply = gui::runResponsive([this, &amount] {
        ApiClient client;
        return m_platform.withdraw(client, amount);
    });
    // The signal goes out before the message and the window closes after it, so the user reads the
    // answer with the window still open. A refusal keeps the window and the typed amount.
    if (reply.succeeded) emit withdrawalSubmitted();
    gui::Messages::info(this, gui::fromGbk(reply.text));
    if (reply.succeeded) close();
}

}  // namespace velquin::account
