#include "app/ShellTour.h"

#include <QPointer>
#include <QTimer>

#include "app/ClientFlow.h"
#include "gui/Page.h"
#include "mainwindow/MainWindow.h"

namespace velquin::app {

using mainwindow::MainWindow;
using mainwindow::PageSlot;
using mainwindow::ShellDialog;

QWidget* mainWindowOf(const ClientFlow& flow) {
    return flow.mainWindow();
}

void whenFirstActivated(QWidget* mainWindow, QObject* context, std::function<void()> then) {
    if (auto* window = qobject_cast<MainWindow*>(mainWindow))
        QObject::connect(window, &MainWindow::firstActivated, context, std::move(then));
}

std::vector<ShellVisit> pageVisits(QWidget* mainWindow) {
    static const std::pair<PageSlot, const char*> pages[] = {
        {PageSlot::projectList, "page-projects"},
        {PageSlot::docking, "page-docking"},
        {PageSlot::receive, "page-receive"},
        {PageSlot::send, "page-send"},
        {PageSlot::smsRecords, "page-sms-records"},
        {PageSlot::withdrawals, "page-withdrawals"},
        {PageSlot::referrals, "page-referrals"},
        {PageSlot::recharges, "page-recharges"},
        {PageSlot::publicDocking, "page-public-docking"},
    };
    QPointer<MainWindow> window = qobject_cast<MainWindow*>(mainWindow);
    std::vector<ShellVisit> visits;
    for (const auto& [page, name] : pages)
        visits.emplace_back(QString::fromLatin1(name), [window, page = page] {
            if (!window) return;
            window->showPage(page);
            if (gui::Page* shown = window->page(page)) shown->loadRequested();
        });
    return visits;
}

std::vector<ShellVisit> windowOpenings(QWidget* mainWindow) {
    static const std::pair<ShellDialog, const char*> dialogs[] = {
        {ShellDialog::changePassword, "window-change-password"},
        {ShellDialog::profile, "window-profile"},
        {ShellDialog::securitySettings, "window-security-settings"},
        {ShellDialog::recharge, "window-recharge"},
        {ShellDialog::withdraw, "window-withdraw"},
        {ShellDialog::apiDocument, "window-api-document"},
        {ShellDialog::localStatistics, "window-statistics"},
    };
    QPointer<MainWindow> window = qobject_cast<MainWindow*>(mainWindow);
    std::vector<ShellVisit> openings;
    for (const auto& [dialog, name] : dialogs)
        openings.emplace_back(QString::fromLatin1(name), [window, dialog = dialog] {
            QTimer::singleShot(0, window, [window, dialog] {
                if (window) emit window->dialogRequested(dialog);
            });
        });
    return openings;
}

}  // namespace velquin::app
