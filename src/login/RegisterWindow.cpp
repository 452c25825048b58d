/*
 * Collects the registration form, checks it locally, sends it and reports the outcome. Everything
 * happens in submit(): any failure shows a message and returns with the window still open and the
 * fields kept, so the user can correct them and try again; only a success emits registered() and
 * closes the window.
 */
#include "login/RegisterWindow.h"

#include <QFont>
#include <QLabel>
#include <array>

#include "core/ApiClient.h"
#include "core/PlatformApi.h"
#include "core/UrlEncode.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "login/FormChecks.h"
#include "ui_RegisterWindow.h"

namespace velquin::login {

RegisterWindow::RegisterWindow(const PlatformClient& platform, HttpTimeouts timeouts, QWidget* parent)
    : QDialog(parent), m_platform(platform), m_timeouts(timeouts), m_ui(std::make_unique<Ui::RegisterWindow>()) {
    m_ui->setupUi(this);
    setFixedSize(size());
    setWindowTitle(QStringLiteral("Velquin接码平台用户注册"));
    // Five-character captions have to fit their 50 pixels.
    for (QLabel* caption : findChildren<QLabel*>()) {
        QFont font = caption->font();
        font.setPixelSize(10);
        caption->setFont(font);
    }
    m_ui->组合框_安全问题->setCurrentIndex(0);
    connect(m_ui->按钮_注册, &QPushButton::clicked, this, &RegisterWindow::submit);
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::submit() {
    // Cleaned in this order, each written back into its box.
    const std::array boxes{m_ui->编辑框_用户名,   m_ui->编辑框_密码,   m_ui->编辑框_确认密码, m_ui->编辑框_安全答案,
                           m_ui->编辑框_推荐人ID, m_ui->编辑框_联系QQ, m_ui->编辑框_真实姓名, m_ui->编辑框_支付宝};
    // Boxes are rewritten even when a check fails afterwards, so the user corrects the cleaned
    // text.
    for (QLineEdit* box : boxes) box->setText(gui::fromGbk(text::removeSpaces(gui::toGbk(box->text()))));
    const auto typed = [](const QLineEdit* box) { return gui::toGbk(box->text()); };
    // Filled by position, in the order of RegistrationForm's members. All eight are strings, so
    // two swapped entries would still compile.
    const login::RegistrationForm form{typed(m_ui->编辑框_用户名),   typed(m_ui->编辑框_密码),
                                       typed(m_ui->编辑框_确认密码), typed(m_ui->编辑框_安全答案),
                                       typed(m_ui->编辑框_推荐人ID), typed(m_ui->编辑框_联系QQ),
                                       typed(m_ui->编辑框_真实姓名), typed(m_ui->编辑框_支付宝)};
    if (const auto error = login::registrationFormError(form)) {
        gui::Messages::info(this, QString::fromUtf8(error->data(), static_cast<qsizetype>(error->size())));
        return;
    }

    // Registration has an order of its own: the referrer comes after the Alipay account, then the
    // security question and its answer. The confirmation is not sent; it has done its work in the
    // check.
    api::Request request = api::registerAccountRequest(
        m_platform.deployment().endpoints,
        api::Registration{form.userName, form.password, form.contactQq, form.realName, form.alipayAccount,
                          form.referrerId, gui::toGbk(m_ui->组合框_安全问题->currentText()), form.securityAnswer});
    request.timeouts = m_timeouts;
    const ApiReply reply = gui::runResponsive([&request] {
        ApiClient client;
        return api::send(client, request);
    });
    // Success is this exact text; any other reply, even an empty one, is shown as a failure.
    if (reply.text != gbk("注册成功")) {
        gui::Messages::info(this, gui::fromGbk(reply.text));
        return;
    }
    // Emitted before the notice and the closing, so the sign-in form is already filled when the
    // user gets back to it.
    emit registered(gui::fromGbk(form.userName), gui::fromGbk(form.password));
    gui::Messages::info(this, QStringLiteral("注册成功"));
    close();
}

}  // namespace velquin::login
