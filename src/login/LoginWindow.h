#pragma once
// The first window: start-up (clean-up, version check, settings store, the remembered credentials,
// the silent sign-in that learns the service QQ), then sign-in, which fills the account.
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/ApiClient.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "platform/Downloader.h"
#include "platform/HttpTransport.h"

class QTimer;
namespace Ui {
class LoginWindow;
}

namespace velquin {
class Clock;
class PlatformClient;
struct Account;
}  // namespace velquin

namespace velquin::login {

struct StartupOptions {
    startup::ProgramFiles program;
    QStringList arguments;         // the client's own, handed on to the executable an update starts
    HttpTimeouts requestTimeouts;  // version file and sign-in
    DownloadTimeouts downloadTimeouts;
};

class LoginWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginWindow)
public:
    // account: written by the sign-in only; platform carries it.
    LoginWindow(const PlatformClient& platform, Account& account, Clock& clock, StartupOptions options,
                QWidget* parent = nullptr);
    ~LoginWindow() override;

    enum class StartupResult {
        ready,     // the user can sign in
        updating,  // the update window has taken over (updateRequested)
    };
    // Runs once, after the window is shown; requests keep the window painting.
    StartupResult runStartup();

    const StartupOptions& options() const { return m_options; }
    // GBK; what the version file announced, once start-up hands over to the update.
    const std::string& offeredVersion() const { return m_offeredVersion; }

signals:
    // The version check found an update and the executable is moved aside: the update window takes
    // over, modal over this one. Emitted from runStartup(), which returns once the handler has run.
    void updateRequested();
    // Account filled and credentials remembered; the notice comes next.
    void signedIn();

private:
    // nullopt when this installation cannot update itself (no update key, a folder it cannot
    // write, the executable cannot be moved): the user signs in with the running version.
    std::optional<StartupResult> startUpdate();
    // sign with the typed credentials and the start-up time-outs; the window keeps painting.
    ApiReply signInHere(const Credentials& typed);
    void signIn();
    void openRegistration();
    void showPasswordHelp();
    void pause(std::chrono::milliseconds duration);

    const PlatformClient& m_platform;
    Account& m_account;
    Clock& m_clock;
    StartupOptions m_options;
    std::string m_offeredVersion;
    std::unique_ptr<Ui::LoginWindow> m_ui;
    QTimer* m_cleanUpTimer;
    Settings m_settings;
};

}  // namespace velquin::login
