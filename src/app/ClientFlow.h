#pragma once
// The windows of one run of the client: LoginWindow and its start-up, which may hand over to
// UpdateWindow; after a sign-in the notice, modal; closing the notice hides LoginWindow and opens
// MainWindow with the product's pages. It owns what the windows are made from: the configuration,
// the deployment built from it before any window, the account sign-in fills, the platform client
// that carries both, and the clock.
#include <QObject>
#include <QPointer>
#include <memory>

#include "core/Account.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Deployment.h"
#include "core/PlatformApi.h"
#include "login/LoginWindow.h"

namespace velquin {
class DatabaseConnection;
}
namespace velquin::notices {
class AnnouncementWindow;
}
namespace velquin::mainwindow {
class MainWindow;
}
namespace velquin::update {
class UpdateWindow;
}
namespace velquin::history {
class StatisticsSource;
}
namespace velquin::desktop {
class Notifier;
class WindowInput;
}  // namespace velquin::desktop
namespace velquin::history {
class Store;
class StatisticsSource;
}  // namespace velquin::history

namespace velquin::app {

using login::LoginWindow;
using login::StartupOptions;
using mainwindow::MainWindow;
using notices::AnnouncementWindow;
using update::UpdateWindow;

class ClientFlow final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientFlow)
public:
    // windowInput: where forwarding types (null: nowhere); it outlives the flow.
    ClientFlow(Config config, StartupOptions options, std::shared_ptr<Clock> clock = Clock::system(),
               desktop::WindowInput* windowInput = nullptr);
    ~ClientFlow() override;

    // Shows LoginWindow; its start-up runs from the event loop once the window has been painted.
    void start();

    LoginWindow& loginWindow() { return *m_login; }
    AnnouncementWindow* announcementWindow() const;
    MainWindow* mainWindow() const { return m_main.get(); }
    UpdateWindow* updateWindow() const { return m_update.get(); }
    const PlatformClient& platform() const { return m_platform; }
    // What the statistics window shows: the source handed in (the demonstration's), else the local
    // history's; null when the history is off (or before the main window opens): an empty history.
    history::StatisticsSource* statisticsSource() const;
    // A source outliving the flow, handed in before the main window opens, in place of the history.
    void setStatisticsSource(history::StatisticsSource* source) { m_statistics = source; }

signals:
    void startupFinished(bool ready);  // ready: the user can sign in
    void noticeShown();
    void mainWindowOpened();  // mainWindow() exists and is about to be shown

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNotice();
    void openMainWindow();
    void openUpdateWindow();

    const Config m_config;
    const Deployment m_deployment;
    Account m_account;
    const PlatformClient m_platform{m_deployment, m_account};
    std::shared_ptr<Clock> m_clock;
    desktop::WindowInput* m_windowInput;
    history::StatisticsSource* m_statistics = nullptr;
    std::unique_ptr<LoginWindow> m_login;
    QPointer<AnnouncementWindow> m_notice;
    std::unique_ptr<UpdateWindow> m_update;
    std::unique_ptr<DatabaseConnection> m_database;  // outlives the pages that read it
    std::unique_ptr<desktop::Notifier> m_notifier;   // outlives the main window, whose pages report to it
    std::unique_ptr<history::Store> m_history;       // outlives the main window, whose desks record into it
    std::unique_ptr<MainWindow> m_main;
    bool m_startupQueued = false;
};

}  // namespace velquin::app
