/*
 * Takes the user from start-up to a filled account. runStartup() clears update leftovers, asks for
 * the version file and either hands over to an update or fills in the remembered login and signs
 * in once without telling the user. signIn() later repeats that request through the same
 * signInHere(), checks the reply, fills the shared account, stores the login and emits signedIn().
 * The clean-up timer runs through all of this and is stopped wherever the executable moved aside
 * has to survive or the window is finished.
 */
#include "login/LoginWindow.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include "core/ApiClient.h"
#include "core/CredentialSeal.h"
#include "core/PlatformApi.h"
#include "core/RememberedLogin.h"
#include "core/SystemPaths.h"
#include "desktop/Installing.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Responsive.h"
#include "login/FormChecks.h"
#include "login/RegisterWindow.h"
#include "platform/Signature.h"
#include "ui_LoginWindow.h"

namespace velquin::login {

namespace {
constexpr std::chrono::milliseconds kCleanUpPeriod{100};
constexpr std::chrono::milliseconds kBeforeUpdate{1000};
constexpr std::chrono::milliseconds kAfterSignIn{200};

// An installed package cannot replace itself: the user hears of the new version and signs in.
QString updateByPackageText(const std::string& versionGbk, const std::filesystem::path& executable) {
    // The announced version arrives as GBK bytes and has to be converted before it goes into the
    // text.
    const QString version = gui::fromGbk(versionGbk);
    return QStringLiteral(
               "新版本 %1 已发布。此安装无法自动更新，请从官网下载新版本的安装包并安装%2，本次仍可继续登录使用。")
        .arg(version, desktop::installExample(version, executable));
}

}  // namespace

LoginWindow::LoginWindow(const PlatformClient& platform, Account& account, Clock& clock, StartupOptions options,
                         QWidget* parent)
    : QWidget(parent),
      m_platform(platform),
      m_account(account),
      m_clock(clock),
      m_options(std::move(options)),
      m_ui(std::make_unique<Ui::LoginWindow>()),
      m_cleanUpTimer(new QTimer(this)) {
    m_ui->setupUi(this);
    setFixedSize(size());
    const QString serviceQq = QString::fromStdString(m_platform.deployment().serviceQq);
    setWindowTitle(QStringLiteral("Velquin接码平台V") + QString::fromLatin1(kVersion) + QStringLiteral("    客服QQ：") +
                   serviceQq);
    m_ui->透明标签2->setText(QStringLiteral("客服QQ：") + serviceQq + QStringLiteral("，忘记密码联系客服即可。"));

    const QPixmap banner(QStringLiteral(":/login/banner.png"));
    m_ui->图片框1->setPixmap(banner);
    // The window is wider than its banner: the banner's last column carries it to the right edge.
    auto* edge = new QLabel(this);
    // QRect::right() is the last column inside the box, hence the + 1: a box at x = 0 that is 500
    // wide has right() = 499, and the strip starts at 500.
    const int edgeX = m_ui->图片框1->geometry().right() + 1;
    edge->setGeometry(edgeX, 0, width() - edgeX, banner.height());
    edge->setPixmap(banner.copy(banner.width() - 1, 0, 1, banner.height()));
    edge->setScaledContents(true);
    // Puts the strip behind its sibling controls, so it cannot cover one that reaches into the
    // right edge.
    edge->lower();
    // The layout was made for 12-pixel characters; "用户名：" has to fit its 40 pixels even so, and
    // both captions share its size.
    QFont font = this->font();
    font.setPixelSize(12);
    // The window gets its own copy at 12 pixels here; the later change to 10 reaches only the two
    // captions that are given the font again.
    setFont(font);
    font.setPixelSize(10);
    m_ui->透明标签1->setFont(font);
    m_ui->透明标签_注册->setFont(font);

    m_cleanUpTimer->setObjectName(QStringLiteral("时钟1"));
    connect(m_cleanUpTimer, &QTimer::timeout, this, [this] { startup::removeMovedAside(m_options.program); });
    connect(m_ui->按钮1, &QPushButton::clicked, this, &LoginWindow::signIn);
    connect(m_ui->编辑框_密码, &QLineEdit::returnPressed, this, &LoginWindow::signIn);
    connect(m_ui->按钮_注册账户, &QPushButton::clicked, this, &LoginWindow::openRegistration);
    connect(m_ui->按钮_找回密码, &QPushButton::clicked, this, &LoginWindow::showPasswordHelp);
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::pause(std::chrono::milliseconds duration) {
    // The empty stop token never asks for a stop, so nothing cuts this pause short.
    gui::runResponsive([clock = &m_clock, duration] { clock->pause(duration, {}); });
}

LoginWindow::StartupResult LoginWindow::runStartup() {
    m_cleanUpTimer->start(kCleanUpPeriod);
    startup::removeUpdateLeftovers(m_options.program);

    const std::string versionFile =
        gui::runResponsive([url = api::versionFileUrl(m_platform.deployment()), timeouts = m_options.requestTimeouts] {
            return ApiClient().fetch(url, timeouts);
        });
    if (auto offered = startup::updateOffered(versionFile, m_platform.deployment().clientVersion)) {
        // Stored before startUpdate(), because the handler of updateRequested() runs inside that
        // call and reads offeredVersion().
        m_offeredVersion = std::move(*offered);
        if (const auto result = startUpdate()) return *result;
        gui::Messages::info(this, updateByPackageText(m_offeredVersion, m_options.program.executable()));
    }

    const auto remembered = recallLoginAtStart(m_settings, m_platform.deployment().settingsRoot);
    // With nothing remembered both boxes are emptied, and the sign-in below goes out with empty
    // credentials; its outcome is not shown.
    m_ui->编辑框_用户名->setText(remembered ? gui::fromGbk(remembered->userName) : QString());
    m_ui->编辑框_密码->setText(remembered ? gui::fromGbk(remembered->password) : QString());

    // Only the service QQ of this reply is used; the user still signs in.
    const Credentials typed{gui::toGbk(m_ui->编辑框_用户名->text()), gui::toGbk(m_ui->编辑框_密码->text())};
    const ApiReply reply = signInHere(typed);
    // The size test comes before the index: a short reply, such as an error text, leaves the
    // account's service QQ as it was.
    if (const auto fields = reply.fields(); fields.size() >= api::kSignFields) m_account.serviceQq = fields[9];
    return StartupResult::ready;
}

std::optional<LoginWindow::StartupResult> LoginWindow::startUpdate() {
    // Without a key no package can be trusted, and a folder the user cannot write (an installed
    // package) cannot take a new executable: the executable is not even moved then.
    if (!decodePublicKey(m_platform.deployment().updatePublicKey) ||
        !systempaths::folderWritable(m_options.program.folder)) {
        return std::nullopt;
    }
    // The timer would delete the executable moved aside: the only way back if the update fails.
    m_cleanUpTimer->stop();
    if (!startup::moveExecutableAside(m_options.program)) {
        // Nothing was moved aside, so the clean-up may go on while the user signs in with the
        // running version.
        m_cleanUpTimer->start(kCleanUpPeriod);
        return std::nullopt;
    }
    std::error_code ec;
    // The error_code overload does not throw: a package that is missing or cannot be removed does
    // not stop the update.
    std::filesystem::remove(m_options.program.folder / "ky.zip", ec);
    pause(kBeforeUpdate);

    emit updateRequested();
    return StartupResult::updating;
}

ApiReply LoginWindow::signInHere(const Credentials& typed) {
    api::Request request = api::signInRequest(m_platform.deployment().endpoints, typed);
    request.timeouts = m_options.requestTimeouts;
    // The request can be captured by reference because the reply comes back from this very call,
    // so the request outlives the operation.
    return gui::runResponsive([&request] {
        ApiClient client;
        return api::send(client, request);
    });
}

void LoginWindow::signIn() {
    auto* userBox = m_ui->编辑框_用户名;
    auto* passwordBox = m_ui->编辑框_密码;
    // The cleaned text goes back into the box first and is read from there again below, so what
    // the user sees, what is checked and what is sent are the same.
    userBox->setText(gui::fromGbk(text::removeSpaces(gui::toGbk(userBox->text()))));
    passwordBox->setText(gui::fromGbk(text::removeSpaces(gui::toGbk(passwordBox->text()))));
    const Credentials typed{gui::toGbk(userBox->text()), gui::toGbk(passwordBox->text())};
    if (const auto error = login::signInFormError(typed.userName, typed.password)) {
        // The message is a string_view, which promises no terminating zero, so its length is
        // passed along.
        gui::Messages::info(this, QString::fromUtf8(error->data(), static_cast<qsizetype>(error->size())));
        return;
    }

    const ApiReply reply = signInHere(typed);
    const auto fields = reply.fields();
    // A reply of fewer than 11 fields counts as a refusal and its text is shown as it came. Past
    // this point fields[10] is certain to exist.
    if (fields.size() < 11) {
        gui::Messages::info(this, gui::fromGbk(reply.text));
        return;
    }
    m_account.userName = typed.userName;
    m_account.password = typed.password;
    m_account.applySignReply(fields);
    if (fields[10] == gbk("商户")) {
        gui::Messages::info(this, QStringLiteral("商户帐号禁止登录Velquin客户端"));
        return;
    }

    const std::filesystem::path settingsRoot = m_platform.deployment().settingsRoot;
    // Reached only after the platform has accepted the credentials and the account is not a
    // merchant's, so a mistyped password never replaces the remembered one.
    rememberLogin(m_settings, settingsRoot, CredentialSeal(sealKeyFile(settingsRoot)),
                  {typed.userName, typed.password});
    m_cleanUpTimer->stop();
    pause(kAfterSignIn);
    // Comes last: whoever handles it finds the account filled, the login stored and the timer
    // stopped.
    emit signedIn();
}

void LoginWindow::openRegistration() {
    // show() returns at once and the window deletes itself when closed, so no pointer to it is
    // kept. The new name and password come back through the signal, and the user still has to
    // press sign-in.
    auto* window = new RegisterWindow(m_platform, m_options.requestTimeouts, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    connect(window, &RegisterWindow::registered, this, [this](const QString& userName, const QString& password) {
        m_ui->编辑框_用户名->setText(userName);
        m_ui->编辑框_密码->setText(password);
    });
    window->show();
}

void LoginWindow::showPasswordHelp() {
    // Shows the account's service QQ, which a sign-in reply may have set, while the window title
    // keeps the one from the deployment.
    gui::Messages::info(
        this, QStringLiteral("为保障用户资金安全!请联系客服QQ: ") + gui::fromGbk(m_platform.account().serviceQq),
        QStringLiteral("安全提示"), false);
}

}  // namespace velquin::login
