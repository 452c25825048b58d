// velquin-demo: the client for demonstrations and the pictures of README, never packaged. Beside what
// velquin does, it can sign in by itself (VELQUIN_DEMO_AUTOLOGIN=USER:PASSWORD), photograph every window
// on the way (VELQUIN_SCREENSHOT_DIR) and, with VELQUIN_DEMO_EXIT=1, end after the tour. With
// VELQUIN_DEMO_MEMORY_AFTER=SECONDS it takes no tour: that long after the main window's first activation it
// prints its memory and ends; with VELQUIN_DEMO_EXIT_BENCH=N it takes N numbers and presses exit when told
// (demo/ExitBench.h). The shipped client reads none of these.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "app/ClientFlow.h"
#include "app/Launch.h"
#include "app/ShellTour.h"
#include "demo/DemoStatistics.h"
#include "demo/DemoTour.h"
#include "demo/ExitBench.h"
#include "demo/MemoryUse.h"
#include "demo/Screenshots.h"
#include "desktop/Process.h"
#include "notices/AnnouncementWindow.h"

namespace {

using namespace std::chrono_literals;
using velquin::app::ClientFlow;

// Signs in through the form itself once start-up is done; the notice closes by itself a moment later.
void driveSignIn(ClientFlow& flow, const QString& userAndPassword) {
    const qsizetype colon = userAndPassword.indexOf(u':');
    if (colon <= 0) return;
    const QString user = userAndPassword.left(colon);
    const QString password = userAndPassword.mid(colon + 1);
    velquin::login::LoginWindow* login = &flow.loginWindow();
    QObject::connect(&flow, &ClientFlow::startupFinished, login, [login, user, password](bool ready) {
        if (!ready) return;
        login->findChild<QLineEdit*>(QStringLiteral("编辑框_用户名"))->setText(user);
        login->findChild<QLineEdit*>(QStringLiteral("编辑框_密码"))->setText(password);
        velquin::demo::screenshotLater(login, QStringLiteral("login"), 300ms);
        QTimer::singleShot(1500ms, login,
                           [login] { login->findChild<QPushButton*>(QStringLiteral("按钮1"))->click(); });
    });
    QObject::connect(&flow, &ClientFlow::noticeShown, &flow, [&flow] {
        velquin::notices::AnnouncementWindow* notice = flow.announcementWindow();
        velquin::demo::screenshotLater(notice, QStringLiteral("notice"), 500ms);
        QTimer::singleShot(2500ms, notice, [notice] { notice->close(); });
    });
}

// The main window's memory once its pages have loaded and its workers run.
void reportMemoryAfter(QWidget* window, int seconds) {
    velquin::app::whenFirstActivated(window, window, [window, seconds] {
        QTimer::singleShot(std::chrono::seconds(seconds), window, [] {
            const velquin::demo::MemoryUse use = velquin::demo::memoryUse();
            std::fprintf(stderr, "main window memory: %zu KiB, peak %zu KiB\n", use.currentKib, use.peakKib);
            std::fflush(stderr);
            velquin::desktop::Process::exitNow(0);
        });
    });
}

void drive(ClientFlow& flow) {
    // The demonstration has no history of its own yet: it shows one of plausible figures.
    static velquin::demo::DemoStatistics statistics;
    flow.setStatisticsSource(&statistics);
    driveSignIn(flow, qEnvironmentVariable("VELQUIN_DEMO_AUTOLOGIN"));
    QObject::connect(&flow, &ClientFlow::mainWindowOpened, &flow, [&flow] {
        QWidget* window = velquin::app::mainWindowOf(flow);
        bool measure = false;
        const int seconds = qEnvironmentVariableIntValue("VELQUIN_DEMO_MEMORY_AFTER", &measure);
        if (measure) {
            reportMemoryAfter(window, seconds);
            return;
        }
        bool exitBench = false;
        const int numbers = qEnvironmentVariableIntValue("VELQUIN_DEMO_EXIT_BENCH", &exitBench);
        if (exitBench) {
            velquin::demo::startExitBench(window, numbers);
            return;
        }
        velquin::app::whenFirstActivated(
            window, window, [window] { velquin::demo::screenshotLater(window, QStringLiteral("mainwindow")); });
        velquin::demo::startDemoTour(window);
    });
}

}  // namespace

int main(int argc, char** argv) {
    velquin::app::Launch launch;
    launch.programName = QStringLiteral("velquin-demo");
    launch.description = QStringLiteral(
        "\n\nDemonstration build: VELQUIN_DEMO_AUTOLOGIN=USER:PASSWORD signs in by itself,\n"
        "VELQUIN_SCREENSHOT_DIR=DIR photographs every window, VELQUIN_DEMO_EXIT=1 ends after the tour.");
    launch.beforeStart = drive;
    return velquin::app::runClient(argc, argv, launch);
}
