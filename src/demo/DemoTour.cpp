#include "demo/DemoTour.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "app/ShellTour.h"
#include "demo/Screenshots.h"
#include "desktop/Process.h"

namespace velquin::demo {

namespace {

using namespace std::chrono_literals;
// Lists take a moment to arrive from the server; pictures wait for them.
constexpr auto kSettle = 2500ms;

std::set<QWidget*> visibleTopLevels() {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow()) shown.insert(w);
    return shown;
}

class Tour final : public QObject {
public:
    explicit Tour(QWidget* window) : QObject(window), m_window(window) {}

    void start() {
        for (auto& [name, show] : app::pageVisits(m_window))
            m_steps.push_back([this, show = std::move(show), name = name] { showPage(show, name); });
        for (auto& [name, open] : app::windowOpenings(m_window))
            m_steps.push_back([this, open = std::move(open), name = name] { openDialog(open, name); });
        next();
    }

private:
    void next() {
        if (m_steps.empty()) {
            if (qEnvironmentVariable("VELQUIN_DEMO_EXIT") == QStringLiteral("1")) desktop::Process::exitNow(0);
            return;
        }
        auto step = std::move(m_steps.front());
        m_steps.erase(m_steps.begin());
        step();
    }

    void showPage(const std::function<void()>& show, const QString& name) {
        if (!m_window) return;
        show();
        screenshotLater(m_window, name, kSettle);
        QTimer::singleShot(kSettle + 300ms, this, [this] { next(); });
    }

    // A window that has none yet opens nothing new: no picture then.
    void openDialog(const std::function<void()>& open, const QString& name) {
        if (!m_window) return;
        const std::set<QWidget*> before = visibleTopLevels();
        open();  // queued: the tour goes on inside the window's own loop
        QTimer::singleShot(kSettle, this, [this, before, name] {
            for (QWidget* w : visibleTopLevels()) {
                if (before.count(w)) continue;
                QPointer<QWidget> opened(w);
                screenshotLater(w, name, 0ms);
                QTimer::singleShot(300ms, this, [opened] {
                    if (opened) opened->close();
                });
            }
            QTimer::singleShot(600ms, this, [this] { next(); });
        });
    }

    QPointer<QWidget> m_window;
    std::vector<std::function<void()>> m_steps;
};

}  // namespace

void startDemoTour(QWidget* mainWindow) {
    if (!mainWindow || qEnvironmentVariable("VELQUIN_SCREENSHOT_DIR").isEmpty()) return;
    auto* tour = new Tour(mainWindow);
    app::whenFirstActivated(mainWindow, tour, [tour] { QTimer::singleShot(kSettle, tour, [tour] { tour->start(); }); });
}

}  // namespace velquin::demo
