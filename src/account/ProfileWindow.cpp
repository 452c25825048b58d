/*
 * Lets the user edit the contact details and keeps the local account in step with the platform.
 * Values come from the platform's account when the window is built, go through the check and the
 * call in save, and are written to m_account only after a success. The account and the platform
 * are held by reference and must outlive the window.
 */
#include "account/ProfileWindow.h"

#include "account/AccountChecks.h"
#include "account/FormText.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "ui_ProfileWindow.h"

namespace velquin::account {

ProfileWindow::ProfileWindow(const PlatformClient& platform, Account& account, QWidget* parent)
    : QDialog(parent), m_platform(platform), m_account(account), m_ui(std::make_unique<Ui::ProfileWindow>()) {
    m_ui->setupUi(this);
    setFixedSize(size());
    m_ui->组合框_修改个人资料_安全问题->addItem(gui::fromGbk(platform.account().securityQuestion));
    m_ui->组合框_修改个人资料_安全问题->setCurrentIndex(0);
    m_ui->编辑框_修改个人资_联系QQ->setText(gui::fromGbk(platform.account().contactQq));
    m_ui->编辑框_修改个人资_真实姓名->setText(gui::fromGbk(platform.account().realName));
    m_ui->编辑框_修改个人资_支付宝->setText(gui::fromGbk(platform.account().alipayAccount));
    m_ui->编辑框_修改个人资_安全答案->setFocus();
    connect(m_ui->按钮_修改个人资_保存, &QPushButton::clicked, this, &ProfileWindow::save);
}

// Kept in this file, where the Ui class that the unique_ptr deletes is complete.
ProfileWindow::~ProfileWindow() = default;

void ProfileWindow::save() {
    // The check and the request use the same text without spaces: a name typed as "Li Lei" is
    // tested and sent as "LiLei".
    api::ProfileChange change{normalised(m_ui->编辑框_修改个人资_安全答案), normalised(m_ui->编辑框_修改个人资_联系QQ),
                              normalised(m_ui->编辑框_修改个人资_真实姓名), normalised(m_ui->编辑框_修改个人资_支付宝)};
    if (const auto error =
            profileChangeError(change.securityAnswer, change.contactQq, change.realName, change.alipayAccount)) {
        gui::Messages::info(this, utf8Message(*error));
        return;
    }
    const api::StatusReply reply = gui::runResponsive([this, &change] {
        ApiClient client;
        return m_platform.changeProfile(client, change);
    });
    if (reply.succeeded) {
        // Only the answer is cleared, so a further change has to be authorised again while the
        // details stay in view.
        m_ui->编辑框_修改个人资_安全答案->clear();
        // As they stand in the boxes: the spaces the server never saw come back at the next opening.
        m_account.contactQq = gui::toGbk(m_ui->编辑框_修改个人资_联系QQ->text());
        m_account.realName = gui::toGbk(m_ui->编辑框_修改个人资_真实姓名->text());
        m_account.alipayAccount = gui::toGbk(m_ui->编辑框_修改个人资_支付宝->text());
    }
    // Shown for both outcomes; after a refusal the account and all boxes are as they were.
    gui::Messages::info(this, gui::fromGbk(reply.text));
}

}  // namespace velquin::account
