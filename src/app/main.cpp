// velquin [--config FILE]: the configuration, the session, LoginWindow and the event loop.
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/ClientFlow.h"
#include "core/Config.h"
#include "core/Session.h"
#include "desktop/Process.h"
#include "desktop/Screenshots.h"
#include "desktop/WindowPicking.h"
#include "gui/Messages.h"
#include "notices/AnnouncementWindow.h"

namespace {

// For start-up measurements: the process ends right after LoginWindow's first paint.
class ExitAfterFirstPaint final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            QMetaObject::invokeMethod(
                this, [] { velquin::desktop::Process::exitNow(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

// Password boxes show "*" for each character, as the platform's users know them.
class PasswordStarStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Headless demonstrations: VELQUIN_DEMO_AUTOLOGIN=USER:PASSWORD signs in through the form itself once
// start-up is done, and the notice closes by itself a moment later, so that every window on the way
// can be photographed (VELQUIN_SCREENSHOT_DIR).
void driveDemo(velquin::app::ClientFlow& flow, const QString& userAndPassword) {
    using namespace std::chrono_literals;
    const qsizetype colon = userAndPassword.indexOf(u':');
    if (colon <= 0) return;
    const QString user = userAndPassword.left(colon);
    const QString password = userAndPassword.mid(colon + 1);
    velquin::login::LoginWindow* login = &flow.loginWindow();
    QObject::connect(&flow, &velquin::app::ClientFlow::startupFinished, login, [login, user, password](bool ready) {
        if (!ready) return;
        login->findChild<QLineEdit*>(QStringLiteral("编辑框_用户名"))->setText(user);
        login->findChild<QLineEdit*>(QStringLiteral("编辑框_密码"))->setText(password);
        velquin::desktop::screenshotLater(login, QStringLiteral("login"), 300ms);
        QTimer::singleShot(1500ms, login,
                           [login] { login->findChild<QPushButton*>(QStringLiteral("按钮1"))->click(); });
    });
    QObject::connect(&flow, &velquin::app::ClientFlow::noticeShown, &flow, [&flow] {
        velquin::notices::AnnouncementWindow* notice = flow.announcementWindow();
        velquin::desktop::screenshotLater(notice, QStringLiteral("notice"), 500ms);
        QTimer::singleShot(2500ms, notice, [notice] { notice->close(); });
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(new PasswordStarStyle);  // the application owns it

    std::optional<std::filesystem::path> configFile;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--config") && i + 1 < arguments.size()) {
            configFile = arguments[++i].toStdString();
        } else {
            std::fprintf(stderr, "usage: velquin [--config FILE]\n");
            return 2;
        }
    }

    const auto program = velquin::startup::ProgramFiles::ofRunningProgram();
    std::string error;
    velquin::Session session;
    session.config = velquin::Config::load(configFile, program.folder, &error);
    if (!error.empty()) {
        // Without a server address or an update host every request would go to "http://:82".
        std::fprintf(stderr, "velquin: %s\n", error.c_str());
        velquin::gui::Messages::info(nullptr, QString::fromStdString(error));
        return 2;
    }

    // The typing component lives from here to the end, after every window and worker is gone.
    struct InstalledWindowInput {
        std::unique_ptr<velquin::desktop::WindowInput> input = velquin::desktop::createDesktopWindowInput();
        InstalledWindowInput() { velquin::desktop::WindowInput::install(input.get()); }
        ~InstalledWindowInput() { velquin::desktop::WindowInput::install(nullptr); }
        InstalledWindowInput(const InstalledWindowInput&) = delete;
        InstalledWindowInput& operator=(const InstalledWindowInput&) = delete;
    } windowInput;
    velquin::app::ClientFlow flow(session, velquin::login::StartupOptions{program, arguments.mid(1), {}, {}});
    driveDemo(flow, qEnvironmentVariable("VELQUIN_DEMO_AUTOLOGIN"));
    flow.start();
    // Installed last, so it sees the first paint before the start-up is queued behind it.
    ExitAfterFirstPaint exitAfterPaint;
    if (const char* flag = std::getenv("VELQUIN_EXIT_AFTER_SHOWN"); flag && *flag == '1') {
        flow.loginWindow().installEventFilter(&exitAfterPaint);
    }
    return app.exec();
}
