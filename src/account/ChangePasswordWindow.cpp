/*
 * Sends a new password to the platform when the security answer and both password boxes pass the
 * local checks. save does it all in one pass: read, check, call, report. The account object is
 * only read here, for its security question.
 */
#include "account/ChangePasswordWindow.h"

#include "account/AccountChecks.h"
#include "account/FormText.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "ui_ChangePasswordWindow.h"

namespace velquin::account {

ChangePasswordWindow::ChangePasswordWindow(const PlatformClient& platform, QWidget* parent)
    : QDialog(parent), m_platform(platform), m_ui(std::make_unique<Ui::ChangePasswordWindow>()) {
    m_ui->setupUi(this);
    setFixedSize(size());
    m_ui->组合框_修改密码_安全问题->addItem(gui::fromGbk(platform.account().securityQuestion));
    m_ui->组合框_修改密码_安全问题->setCurrentIndex(0);
    m_ui->编辑框_修改密码_安全答案->setFocus();
    connect(m_ui->按钮_修改密码_保存, &QPushButton::clicked, this, &ChangePasswordWindow::save);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
ChangePasswordWindow::~ChangePasswordWindow() = default;

void ChangePasswordWindow::save() {
    const std::string answer = normalised(m_ui->编辑框_修改密码_安全答案);
    const std::string newPassword = normalised(m_ui->编辑框_修改密码_新密码);
    const std::string confirmation = normalised(m_ui->编辑框_修改密码_确认码);
    if (const auto error = passwordChangeError(answer, newPassword, confirmation)) {
        gui::Messages::info(this, utf8Message(*error));
        return;
    }
    // The lambda borrows local strings, so it must be finished when runResponsive returns. Sending
    // the confirmation is the same as sending the new password, as the check above found them
    // equal.
    const api::StatusReply reply = gui::runResponsive([this, &answer, &confirmation] {
        ApiClient client;
        return m_platform.changePassword(client, answer, confirmation);
    });
    // A refusal leaves the boxes filled, so the user can correct one and try again.
    if (!reply.succeeded) {
        gui::Messages::info(this, gui::fromGbk(reply.text));
        return;
    }
    m_ui->编辑框_修改密码_安全答案->clear();
    m_ui->编辑框_修改密码_新密码->clear();
    m_ui->编辑框_修改密码_确认码->clear();
    gui::Messages::info(this, QStringLiteral("修改成功,请重新登录。"));
}

}  // namespace velquin::account
