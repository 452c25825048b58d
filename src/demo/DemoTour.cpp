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

#include "demo/Screenshots.h"
#include "desktop/Process.h"
#include "gui/Page.h"

namespace velquin::demo {

namespace {

using namespace std::chrono_literals;
using mainwindow::PageSlot;
using mainwindow::ShellDialog;

// Lists take a moment to arrive from the server; pictures wait for them.
constexpr auto kSettle = 2500ms;

const std::vector<std::pair<PageSlot, QString>>& tourPages() {
    static const std::vector<std::pair<PageSlot, QString>> pages{
        {PageSlot::projectList, QStringLiteral("page-projects")},
        {PageSlot::docking, QStringLiteral("page-docking")},
        {PageSlot::receive, QStringLiteral("page-receive")},
        {PageSlot::send, QStringLiteral("page-send")},
        {PageSlot::smsRecords, QStringLiteral("page-sms-records")},
        {PageSlot::withdrawals, QStringLiteral("page-withdrawals")},
        {PageSlot::referrals, QStringLiteral("page-referrals")},
        {PageSlot::recharges, QStringLiteral("page-recharges")},
        {PageSlot::publicDocking, QStringLiteral("page-public-docking")},
    };
    return pages;
}

const std::vector<std::pair<ShellDialog, QString>>& tourDialogs() {
    static const std::vector<std::pair<ShellDialog, QString>> dialogs{
        {ShellDialog::changePassword, QStringLiteral("window-change-password")},
        {ShellDialog::profile, QStringLiteral("window-profile")},
        {ShellDialog::securitySettings, QStringLiteral("window-security-settings")},
        {ShellDialog::recharge, QStringLiteral("window-recharge")},
        {ShellDialog::withdraw, QStringLiteral("window-withdraw")},
        {ShellDialog::apiDocument, QStringLiteral("window-api-document")},
    };
    return dialogs;
}

std::set<QWidget*> visibleTopLevels() {
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow()) shown.insert(w);
    return shown;
}

class Tour final : public QObject {
public:
    explicit Tour(mainwindow::MainWindow& window) : QObject(&window), m_window(&window) {}

    void start() {
        for (const auto& [page, name] : tourPages()) m_steps.push_back([this, page, name] { showPage(page, name); });
        for (const auto& [dialog, name] : tourDialogs())
            m_steps.push_back([this, dialog, name] { openDialog(dialog, name); });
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

    void showPage(PageSlot page, const QString& name) {
        if (!m_window) return;
        m_window->showPage(page);
        if (gui::Page* shown = m_window->page(page)) shown->loadRequested();
        screenshotLater(m_window, name, kSettle);
        QTimer::singleShot(kSettle + 300ms, this, [this] { next(); });
    }

    // A window that has none yet opens nothing new: no picture then.
    void openDialog(ShellDialog dialog, const QString& name) {
        if (!m_window) return;
        const std::set<QWidget*> before = visibleTopLevels();
        // Queued: a modal window runs its own loop, and the tour must go on inside it.
        QTimer::singleShot(0, m_window, [window = m_window, dialog] {
            if (window) emit window->dialogRequested(dialog);
        });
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

    QPointer<mainwindow::MainWindow> m_window;
    std::vector<std::function<void()>> m_steps;
};

}  // namespace

void startDemoTour(mainwindow::MainWindow& window) {
    if (qEnvironmentVariable("VELQUIN_SCREENSHOT_DIR").isEmpty()) return;
    auto* tour = new Tour(window);
    QObject::connect(&window, &mainwindow::MainWindow::firstActivated, tour,
                     [tour] { QTimer::singleShot(kSettle, tour, [tour] { tour->start(); }); });
}

}  // namespace velquin::demo
