/*
 * Lets the user replace the security question and its answer. The constructor shows the question
 * held in the account, and the save button runs save, which checks the two answers locally, sends
 * the change and waits for the reply. A success is written into the Account that the caller shares
 * with this window, so the next opening starts from the new question. Text is GBK on the server's
 * side and QString in the controls, and is converted between the two.
 */
#include "account/SecuritySettingsWindow.h"

#include "account/AccountChecks.h"
#include "account/FormText.h"
#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "ui_SecuritySettingsWindow.h"

namespace velquin::account {

SecuritySettingsWindow::SecuritySettingsWindow(const PlatformClient& platform, Account& account, QWidget* parent)
    : QDialog(parent), m_platform(platform), m_account(account), m_ui(std::make_unique<Ui::SecuritySettingsWindow>()) {
    m_ui->setupUi(this);
    setFixedSize(size());
    m_ui->组合框_修改安全信息_旧问题->addItem(gui::fromGbk(platform.account().securityQuestion));
    m_ui->组合框_修改安全信息_旧问题->setCurrentIndex(0);
    m_ui->组合框_修改安全信息_新问题->setCurrentIndex(0);
    m_ui->编辑框_修改安全信息_旧答案->setFocus();
    connect(m_ui->按钮_修改安全信息_保存, &QPushButton::clicked, this, &SecuritySettingsWindow::save);
}

SecuritySettingsWindow::~SecuritySettingsWindow() = default;

void SecuritySettingsWindow::save() {
    const std::string currentAnswer = normalised(m_ui->编辑框_修改安全信息_旧答案);
    const std::string newAnswer = normalised(m_ui->编辑框_修改安全信息_新答案);
    if (const auto error = securityChangeError(currentAnswer, newAnswer)) {
        gui::Messages::info(this, utf8Message(*error));
        return;
    }
    const QString question = m_ui->组合框_修改安全信息_新问题->currentText();
    const api::SecurityQuestionChange change{currentAnswer, gui::toGbk(question), newAnswer};
    // The call waits for the reply, so change can be captured by reference. The client is made
    // inside the function and serves this one request.
    const api::StatusReply reply = gui::runResponsive([this, &change] {
        ApiClient client;
        return m_platform.changeSecurityQuestion(client, change);
    });
    // After a refusal the account and the typed answers stay as they are, ready for another try.
    if (reply.succeeded) {
        // Stored as GBK bytes, the form the constructor decodes.
        m_account.securityQuestion = change.newQuestion;
        m_ui->组合框_修改安全信息_旧问题->clear();
        m_ui->组合框_修改安全信息_旧问题->addItem(question);
        m_ui->组合框_修改安全信息_旧问题->setCurrentIndex(0);
        m_ui->编辑框_修改安全信息_旧答案->clear();
        m_ui->编辑框_修改安全信息_新答案->clear();
        m_ui->组合框_修改安全信息_新问题->setCurrentIndex(0);
    }
    gui::Messages::info(this, gui::fromGbk(reply.text));
}

}  // namespace velquin::account
