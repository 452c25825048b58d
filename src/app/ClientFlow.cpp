/*
 * Leads one run of the client from window to window, each step set off by a signal of the window
 * before it. The first paint of the login window queues the start-up; signedIn shows the notice,
 * and the end of the notice opens the main window, while updateRequested leads to the update
 * window. The login window is hidden rather than destroyed, because the later windows are
 * constructed with a pointer to it. Database, history and notifier are kept once made, and a
 * further main window would reuse them.
 */
#include "app/ClientFlow.h"

#include <QEvent>

#include "app/Notifications.h"
#include "app/ProductPages.h"
#include "app/Services.h"
#include "core/History.h"
#include "desktop/Notifier.h"
#include "gui/Messages.h"
#include "mainwindow/MainWindow.h"
#include "notices/AnnouncementWindow.h"
#include "platform/Database.h"
#include "update/UpdateWindow.h"

namespace velquin::app {

using update::UpdateOptions;

// The login window gets references to m_platform, m_account and the clock, so these must stay
// declared before m_login in the header; m_deployment likewise needs m_config before it.
ClientFlow::ClientFlow(Config config, StartupOptions options, std::shared_ptr<Clock> clock,
                       desktop::WindowInput* windowInput)
    : m_config(std::move(config)),
      m_deployment(Deployment::fromConfig(m_config)),
      m_clock(std::move(clock)),
      m_windowInput(windowInput),
      m_login(std::make_unique<LoginWindow>(m_platform, m_account, *m_clock, std::move(options))) {
    connect(m_login.get(), &LoginWindow::signedIn, this, &ClientFlow::showNotice);
    connect(m_login.get(), &LoginWindow::updateRequested, this, &ClientFlow::openUpdateWindow);
}

ClientFlow::~ClientFlow() = default;

history::StatisticsSource* ClientFlow::statisticsSource() const {
    if (m_statistics) return m_statistics;
    return m_history.get();
}

AnnouncementWindow* ClientFlow::announcementWindow() const {
    return m_notice;
}

void ClientFlow::start() {
    m_login->installEventFilter(this);
    m_login->show();
}

bool ClientFlow::eventFilter(QObject* watched, QEvent* event) {
    // The window is on screen first; the network libraries and the requests come after. Queued, so
    // that closing the window on a failed update start can end the event loop.
    if (watched == m_login.get() && event->type() == QEvent::Paint && !m_startupQueued) {
        // The flag and the removed filter both keep later paints from queuing the start-up again.
        m_startupQueued = true;
        m_login->removeEventFilter(this);
        // The login window is the context of the call, so Qt drops the call if that window is
        // destroyed first.
        QMetaObject::invokeMethod(
            m_login.get(), [this] { emit startupFinished(m_login->runStartup() == LoginWindow::StartupResult::ready); },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void ClientFlow::showNotice() {
    m_notice = new AnnouncementWindow(m_platform, m_login.get());
    // The window deletes itself on closing; m_notice is a QPointer and turns null then, so
    // announcementWindow() does not return a dangling pointer.
    m_notice->setAttribute(Qt::WA_DeleteOnClose);
    m_notice->setWindowModality(Qt::ApplicationModal);
    connect(m_notice, &QDialog::finished, this, &ClientFlow::openMainWindow);
    m_notice->show();
    emit noticeShown();
}

void ClientFlow::openMainWindow() {
    m_login->hide();
    if (!m_database) m_database = openPlatformDatabase(m_config);
    if (!m_history) {
        // A history file that could not be read is moved aside: the user learns where, over the
        // window, and the client goes on with a new one.
        m_history = openHistory(m_config, m_clock->now(), [this](const std::string& message) {
            // Queued, so a report made while openHistory runs is shown only after this method has
            // returned to the event loop. The text is copied because the message reference may not
            // last that long.
            QMetaObject::invokeMethod(
                this,
                [this, text = QString::fromStdString(message)] {
                    gui::Messages::info(m_main ? static_cast<QWidget*>(m_main.get()) : m_login.get(), text);
                },
                Qt::QueuedConnection);
        });
    }
    // The pages get raw pointers to the database and the history, so both are made first.
    m_main = std::make_unique<MainWindow>(
        m_platform, *m_clock,
        app::productPages({m_platform, *m_clock, m_config.copyCodes, m_database.get(), m_windowInput, m_history.get()}),
        m_login.get());
    // statisticsSource() is evaluated here, after m_history is set; any earlier it could give
    // null.
    app::connectShellDialogs(*m_main, {m_platform, m_account, *m_clock, statisticsSource()});
    if (!m_notifier) m_notifier = desktop::makeDesktopNotifier();
    new Notifications(*m_main, *m_notifier, m_config.notifyEnabled);  // the window owns it
    emit mainWindowOpened();
    m_main->show();
}

void ClientFlow::openUpdateWindow() {
    const StartupOptions& options = m_login->options();
    m_update = std::make_unique<UpdateWindow>(m_platform, *m_clock,
                                              UpdateOptions{options.program, options.arguments, options.requestTimeouts,
                                                            options.downloadTimeouts, m_login->offeredVersion()},
                                              m_login.get());
    m_update->setWindowModality(Qt::ApplicationModal);
    m_update->show();
    m_update->begin();
}

}  // namespace velquin::app
