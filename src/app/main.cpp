// velquin [--config FILE]: the configuration, the session, LoginWindow and the event loop.
#include <QApplication>
#include <QEvent>
#include <QProxyStyle>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/Config.h"
#include "core/Session.h"
#include "desktop/Process.h"
#include "login/ClientFlow.h"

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
        std::fprintf(stderr, "velquin: %s\n", error.c_str());
        return 2;
    }

    velquin::ClientFlow flow(session, velquin::StartupOptions{program, arguments.mid(1), {}, {}});
    ExitAfterFirstPaint exitAfterPaint;
    if (const char* flag = std::getenv("VELQUIN_EXIT_AFTER_SHOWN"); flag && *flag == '1') {
        flow.loginWindow().installEventFilter(&exitAfterPaint);
    }
    flow.start();
    return app.exec();
}
