#include "app/Launch.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/ClientFlow.h"
#include "app/FirstRunWindow.h"
#include "core/Config.h"
#include "core/ConfigFile.h"
#include "core/Version.h"
#include "desktop/Process.h"
#include "desktop/WindowInput.h"
#include "gui/Messages.h"
#include "gui/PlainTextLabels.h"
#include "gui/UiFont.h"

using velquin::app::Launch;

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

struct CommandLine {
    std::optional<std::filesystem::path> configFile;
    bool settings = false;        // the settings window first, over the configuration in use
    std::optional<int> exitCode;  // set when the process ends before any window (help, version, bad use)
};

// help and version are answered before QApplication exists (no display needed); the rest is read
// afterwards, once Qt has taken its own options (-platform and the like) out of the list.
CommandLine readCommandLine(const QStringList& arguments, bool helpAndVersionOnly, const Launch& launch) {
    QCoreApplication::setApplicationName(launch.programName);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(velquin::kVersion));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Velquin: takes numbers, waits for verification SMS and sends SMS through the platform.\n"
                       "Without --config the configuration is velquin.ini beside the executable, else\n"
                       "$XDG_CONFIG_HOME/velquin/velquin.ini (~/.config/velquin/velquin.ini); when there\n"
                       "is none, a settings window asks for the server and writes that file;\n"
                       "--settings opens that window over the configuration in use, to change it.") +
        launch.description);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption config(QStringList{QStringLiteral("c"), QStringLiteral("config")},
                                    QStringLiteral("Read the configuration from <file>."), QStringLiteral("file"));
    parser.addOption(config);
    const QCommandLineOption settings(QStringLiteral("settings"),
                                      QStringLiteral("Open the settings window over the configuration first."));
    parser.addOption(settings);

    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);  // -platform is one option
    // Before QApplication there is no program name for the usage line.
    const QString helpText = parser.helpText().replace(QStringLiteral("<executable_name>"), launch.programName);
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
            std::fprintf(stderr, "%s: Unknown option '%s'.\n%s", qPrintable(launch.programName), qPrintable(unknown),
                         qPrintable(helpText));
            line.exitCode = 2;
            return line;
        }
        if (!parsed && parser.unknownOptionNames().isEmpty()) {  // an option without its value
            std::fprintf(stderr, "%s: %s\n%s", qPrintable(launch.programName), qPrintable(parser.errorText()),
                         qPrintable(helpText));
            line.exitCode = 2;
            return line;
        }
        if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
            std::fputs(qPrintable(helpText), stdout);
            line.exitCode = 0;
        } else if (parser.isSet(version)) {
            std::printf("%s %s\n", qPrintable(launch.programName), velquin::kVersion);
            line.exitCode = 0;
        }
        return line;
    }
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        const QString why = parser.errorText().isEmpty()
                                ? QStringLiteral("unexpected argument: ") + parser.positionalArguments().join(u' ')
                                : parser.errorText();
        std::fprintf(stderr, "%s: %s\n%s", qPrintable(launch.programName), qPrintable(why), qPrintable(helpText));
        line.exitCode = 2;
    } else {
        if (parser.isSet(config))
            line.configFile = std::filesystem::path(parser.value(config).toStdU16String());  // wide on Windows
        line.settings = parser.isSet(settings);
    }
    return line;
}

}  // namespace

namespace velquin::app {

int runClient(int argc, char** argv, const Launch& launch) {
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i) rawArguments << QString::fromLocal8Bit(argv[i]);
    if (const CommandLine early = readCommandLine(rawArguments, true, launch); early.exitCode) return *early.exitCode;

    QApplication app(argc, argv);
    QApplication::setStyle(new PasswordStarStyle);  // the application owns it
    velquin::gui::applyUiFont();
    // Qt's own texts (the standard buttons of message boxes: 确定, 是, 否, 取消) in the client's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    // The installed desktop entry and icon: window managers and notification services match on them.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velquin.Velquin"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("io.github.velquin.Velquin")));
    const velquin::gui::PlainTextLabels plainTextLabels;
    const QStringList arguments = QCoreApplication::arguments();
    const CommandLine commandLine = readCommandLine(arguments, false, launch);
    if (commandLine.exitCode) return *commandLine.exitCode;
    const std::optional<std::filesystem::path>& configFile = commandLine.configFile;

    const auto program = velquin::startup::ProgramFiles::ofRunningProgram();
    std::string error;
    velquin::Config config = velquin::Config::load(configFile, program.folder, &error);
    // A first run: no file anywhere. A file that exists but lacks a key is a deployment mistake
    // and still ends below with the key it lacks, unless --settings asks to mend it.
    const bool firstRun = !error.empty() && !configFile && config.source.empty();
    if (firstRun || commandLine.settings) {
        const bool found = !config.source.empty();
        const std::filesystem::path file = found ? config.source : configFile.value_or(velquin::userConfigFile());
        std::optional<velquin::Config> written =
            FirstRunWindow::ask(file, found ? std::optional<velquin::Config>(config) : std::nullopt);
        // Closed: nothing to start from unless the configuration was usable as it was.
        if (!written) return error.empty() ? 0 : 2;
        config = std::move(*written);
        error.clear();
    }
    if (!error.empty()) {
        // Without a server address or an update host every request would go to "http://:82".
        std::fprintf(stderr, "%s: %s\n", qPrintable(launch.programName), error.c_str());
        velquin::gui::Messages::info(
            nullptr, QString::fromStdString(error) + QStringLiteral("\n启动时加上 --settings 可在设置窗口中修改。"));
        return 2;
    }

    // The typing component outlives the flow, and so every window and worker that types.
    const std::unique_ptr<velquin::desktop::WindowInput> windowInput = velquin::desktop::createDesktopWindowInput();
    // A restart after an update goes straight on to sign-in.
    QStringList passedOn = arguments.mid(1);
    passedOn.removeAll(QStringLiteral("--settings"));
    velquin::app::ClientFlow flow(std::move(config), velquin::login::StartupOptions{program, passedOn, {}, {}},
                                  velquin::Clock::system(), windowInput.get());
    if (launch.beforeStart) launch.beforeStart(flow);
    flow.start();
    // Installed last, so it sees the first paint before the start-up is queued behind it.
    ExitAfterFirstPaint exitAfterPaint;
    if (const char* flag = std::getenv("VELQUIN_EXIT_AFTER_SHOWN"); flag && *flag == '1') {
        flow.loginWindow().installEventFilter(&exitAfterPaint);
    }
    return app.exec();
}

}  // namespace velquin::app
