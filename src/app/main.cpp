// velquin [--config FILE]: the configuration, the session, LoginWindow and the event loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QIcon>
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
#include "core/Version.h"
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

struct CommandLine {
    std::optional<std::filesystem::path> configFile;
    std::optional<int> exitCode;  // set when the process ends before any window (help, version, bad use)
};

// help and version are answered before QApplication exists (no display needed); the rest is read
// afterwards, once Qt has taken its own options (-platform and the like) out of the list.
CommandLine readCommandLine(const QStringList& arguments, bool helpAndVersionOnly) {
    QCoreApplication::setApplicationName(QStringLiteral("velquin"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(velquin::kVersion));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Velquin: takes numbers, waits for verification SMS and sends SMS through the platform.\n"
                       "Without --config the configuration is velquin.ini beside the executable, else\n"
                       "$XDG_CONFIG_HOME/velquin/velquin.ini (~/.config/velquin/velquin.ini)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption config(QStringList{QStringLiteral("c"), QStringLiteral("config")},
                                    QStringLiteral("Read the configuration from <file>."), QStringLiteral("file"));
    parser.addOption(config);

    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);  // -platform is one option
    // Before QApplication there is no program name for the usage line.
    const QString helpText = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("velquin"));
    CommandLine line;
    const bool parsed = parser.parse(arguments);
    if (helpAndVersionOnly) {
        // Qt's own options are known only to QApplication; anything else would meet no display first.
        static const QStringList qtOptions{
            QStringLiteral("platform"),
            QStringLiteral("platformpluginpath"),
            QStringLiteral("platformtheme"),
            QStringLiteral("plugin"),
            QStringLiteral("qwindowgeometry"),
            QStringLiteral("qwindowicon"),
            QStringLiteral("qwindowtitle"),
            QStringLiteral("reverse"),
            QStringLiteral("session"),
            QStringLiteral("display"),
            QStringLiteral("geometry"),
            QStringLiteral("style"),
            QStringLiteral("stylesheet"),
            QStringLiteral("widgetcount"),
            QStringLiteral("nograb"),
            QStringLiteral("dograb"),
            QStringLiteral("sync"),
            QStringLiteral("qmljsdebugger"),
        };
        for (const QString& unknown : parser.unknownOptionNames()) {
            if (qtOptions.contains(unknown.section(u'=', 0, 0))) continue;
            std::fprintf(stderr, "velquin: Unknown option '%s'.\n%s", qPrintable(unknown), qPrintable(helpText));
            line.exitCode = 2;
            return line;
        }
        if (!parsed && parser.unknownOptionNames().isEmpty()) {  // an option without its value
            std::fprintf(stderr, "velquin: %s\n%s", qPrintable(parser.errorText()), qPrintable(helpText));
            line.exitCode = 2;
            return line;
        }
        if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
            std::fputs(qPrintable(helpText), stdout);
            line.exitCode = 0;
        } else if (parser.isSet(version)) {
            std::printf("velquin %s\n", velquin::kVersion);
            line.exitCode = 0;
        }
        return line;
    }
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        const QString why = parser.errorText().isEmpty()
                                ? QStringLiteral("unexpected argument: ") + parser.positionalArguments().join(u' ')
                                : parser.errorText();
        std::fprintf(stderr, "velquin: %s\n%s", qPrintable(why), qPrintable(helpText));
        line.exitCode = 2;
    } else if (parser.isSet(config)) {
        line.configFile = std::filesystem::path(parser.value(config).toStdString());
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i) rawArguments << QString::fromLocal8Bit(argv[i]);
    if (const CommandLine early = readCommandLine(rawArguments, true); early.exitCode) return *early.exitCode;

    QApplication app(argc, argv);
    QApplication::setStyle(new PasswordStarStyle);  // the application owns it
    // The installed desktop entry and icon: window managers and notification services match on them.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velquin.Velquin"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("io.github.velquin.Velquin")));
    const QStringList arguments = QCoreApplication::arguments();
    const CommandLine commandLine = readCommandLine(arguments, false);
    if (commandLine.exitCode) return *commandLine.exitCode;
    const std::optional<std::filesystem::path>& configFile = commandLine.configFile;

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
