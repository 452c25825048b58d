/*
 * Builds the shell around the pages and turns toolbar clicks and menu items into page changes,
 * loads and dialog requests. Dialogs are only announced through dialogRequested(); pages are shown
 * here and, where the command asks for it, told to load before pageLoadRequested() goes out. Work
 * that needs a visible window waits for the first activation, which closes the login window, fills
 * the status bar, wakes the pages and starts the balance worker. Closing the window ends the
 * process after a confirmation.
 */
#include "mainwindow/MainWindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "core/PlatformApi.h"
#include "desktop/Links.h"
#include "desktop/Process.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/Page.h"
#include "mainwindow/BalanceRefreshWorker.h"
#include "mainwindow/PageControl.h"
#include "mainwindow/StatusParts.h"

namespace velquin::mainwindow {

MainWindow::MainWindow(const PlatformClient& platform, Clock& clock, const PageList& pages, QWidget* loginWindow,
                       QWidget* parent)
    : QMainWindow(parent), m_platform(platform), m_clock(clock), m_loginWindow(loginWindow) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Velquin接码平台V") + gui::fromGbk(platform.deployment().clientVersion) +
                   QStringLiteral("  客服QQ：") + QString::fromStdString(platform.deployment().serviceQq));

    auto* central = new QWidget(this);
    setCentralWidget(central);
    m_toolbar = createToolbar(central);
    m_pages = new PageControl(central);
    m_pages->setGeometry(0, 80, 920, 512);
    // Pages have to be installed before wireMenus(), which connects to four of them straight away.
    for (const PageEntry& entry : pages) m_pages->install(entry.slot, entry.create());

    m_status = new StatusParts(this);
    setStatusBar(m_status);
    m_menus = ShellMenus::create(this);

    // The status bar sits at y = 596 under the 596 pixels of toolbar and pages.
    setFixedSize(931, 616);

    wireToolbar();
    wireMenus();
    m_pages->show(PageSlot::receive);
}

MainWindow::~MainWindow() {
    // Ends the balance thread while the status bar and the other child widgets still exist. If the
    // window was never activated there is no worker, and this does nothing.
    m_balanceWorker.reset();
}

gui::Page* MainWindow::page(PageSlot which) const {
    return m_pages->page(which);
}
PageSlot MainWindow::currentPage() const {
    return m_pages->current();
}
void MainWindow::showPage(PageSlot which) {
    m_pages->show(which);
}

void MainWindow::wireToolbar() {
    const auto on = [this](ToolbarButton which, auto&& action) {
        connect(button(m_toolbar, which), &QToolButton::clicked, this, std::forward<decltype(action)>(action));
    };
    on(ToolbarButton::receive, [this] { showPageFromCommand(PageSlot::receive, ToolbarButton::receive, false); });
    on(ToolbarButton::send, [this] { showPageFromCommand(PageSlot::send, ToolbarButton::send, false); });
    on(ToolbarButton::projectList,
       [this] { showPageFromCommand(PageSlot::projectList, ToolbarButton::projectList, true); });
    on(ToolbarButton::docking, [this] { showPageFromCommand(PageSlot::docking, ToolbarButton::docking, true); });
    on(ToolbarButton::publicDocking,
       [this] { showPageFromCommand(PageSlot::publicDocking, ToolbarButton::publicDocking, true); });
    // popup() does not wait for a choice; the chosen item reports through its own triggered
    // signal.
    on(ToolbarButton::security, [this] { m_menus.security->popup(QCursor::pos()); });
    on(ToolbarButton::statistics, [this] { m_menus.funds->popup(QCursor::pos()); });
    on(ToolbarButton::recharge, [this] { emit dialogRequested(ShellDialog::recharge); });
    on(ToolbarButton::support, [this] { openCustomerService(); });
    on(ToolbarButton::developer, [this] { emit dialogRequested(ShellDialog::apiDocument); });
}

void MainWindow::wireMenus() {
    const auto dialog = [this](QAction* item, ShellDialog which) {
        connect(item, &QAction::triggered, this, [this, which] { emit dialogRequested(which); });
    };
    dialog(m_menus.changePassword, ShellDialog::changePassword);
    dialog(m_menus.profile, ShellDialog::profile);
    dialog(m_menus.securitySettings, ShellDialog::securitySettings);
    dialog(m_menus.withdraw, ShellDialog::withdraw);
    dialog(m_menus.localStatistics, ShellDialog::localStatistics);

    // After the load the statistics button takes the focus back, except after the recharge list; also
    // after a page's own menu has reloaded it in place of the item.
    const auto load = [this](QAction* item, PageSlot which, bool focusStatistics) {
        // The connections outlive wireMenus(), so they hold copies of this lambda and of the slot,
        // never references to locals.
        const auto focus = [this, focusStatistics] {
            if (focusStatistics) button(m_toolbar, ToolbarButton::statistics)->setFocus(Qt::OtherFocusReason);
        };
        connect(item, &QAction::triggered, this, [this, which, focus] {
            showPage(which);
            page(which)->loadRequested();
            emit pageLoadRequested(which);
            focus();
        });
        connect(page(which), &gui::Page::reloadedAsItsCommand, this, focus);
    };
    load(m_menus.withdrawals, PageSlot::withdrawals, true);
    load(m_menus.recharges, PageSlot::recharges, false);
    load(m_menus.smsRecords, PageSlot::smsRecords, true);
    load(m_menus.referrals, PageSlot::referrals, true);
}

// Receive and send pass false for load, so a click on them just switches the page and leaves its
// content alone.
void MainWindow::showPageFromCommand(PageSlot which, ToolbarButton focus, bool load) {
    showPage(which);
    // The focus is set before the load: if the load disables the window through WindowBusy, this
    // button is the control that gets the focus back.
    button(m_toolbar, focus)->setFocus(Qt::OtherFocusReason);
    if (!load) return;
    page(which)->loadRequested();
    emit pageLoadRequested(which);
}

void MainWindow::openCustomerService() {
    const QString qq = gui::fromGbk(m_platform.account().serviceQq);
    if (desktop::Links::open(QStringLiteral("tencent://message/?uin=") + qq + QStringLiteral("&Site=&Menu=yes")))
        return;
    // No program here opens QQ links: the user still needs the number.
    QGuiApplication::clipboard()->setText(qq);
    gui::Messages::info(this, QStringLiteral("本机没有可打开QQ的程序。客服QQ：%1（已复制到剪贴板）").arg(qq));
}

bool MainWindow::event(QEvent* e) {
    // Arrives each time the window becomes active; activateOnce() does its work on the first call
    // and returns at once on later ones.
    if (e->type() == QEvent::WindowActivate) activateOnce();
    if (e->type() == QEvent::WindowUnblocked) dropStaleHover();
    return QMainWindow::event(e);
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Without a window manager (a bare X server) a shown window may never be activated; its first
    // showing then counts as the first activation, once the event loop has put it on screen.
    if (!m_activated && !m_activationQueued) {
        // Keeps a second showing, before the timer has fired, from queuing another call. If a real
        // activation comes first, the queued call finds m_activated set and does nothing.
        m_activationQueued = true;
        QTimer::singleShot(0, this, &MainWindow::activateOnce);
    }
}

void MainWindow::activateOnce() {
    if (m_activated) return;
    // Set before the steps below, so an activation event that arrives while they run cannot start
    // them a second time.
    m_activated = true;
    if (m_loginWindow) m_loginWindow->close();
    m_status->showAccount(m_platform);
    m_status->watchContact(m_platform.contact(), m_clock);
    // The cast relies on the page slots being numbered from 0 to kPageCount - 1 without gaps, and
    // on a page being installed in each.
    for (int i = 0; i < kPageCount; ++i) page(static_cast<PageSlot>(i))->firstActivation();
    emit firstActivated();
    // Comes after the pages' first activation, so the receive button has the focus whatever they
    // did with it; it matches the page the constructor showed.
    button(m_toolbar, ToolbarButton::receive)->setFocus(Qt::OtherFocusReason);
    // Created here on the window thread, because the worker's UiInvoker runs its operations on the
    // thread it was made on.
    m_balanceWorker = std::make_unique<BalanceRefreshWorker>(m_platform, m_clock, m_status);
    m_balanceWorker->start();
}

void MainWindow::dropStaleHover() {
    // The pointer may have left a button while a modal window had it; the button never heard of it.
    for (QToolButton* b : m_toolbar) {
        // Skips buttons that are not marked as hovered and those the pointer is still over. For a
        // button 80 wide whose corner is at screen x = 100, a pointer at x = 200 maps to 100,
        // outside 0 to 79, so its mark is stale.
        if (!b->testAttribute(Qt::WA_UnderMouse) || b->rect().contains(b->mapFromGlobal(QCursor::pos()))) continue;
        b->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        // sendEvent() delivers before it returns, so the event can live on the stack.
        QCoreApplication::sendEvent(b, &leave);
        b->update();
    }
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Refused before the question is asked, so Cancel simply leaves the window open.
    e->ignore();
    // OK ends the process on the spot: no worker is stopped and nothing is saved.
    if (gui::Messages::askOkCancel(this, QStringLiteral("退出用户端"))) desktop::Process::exitNow(0);
}

}  // namespace velquin::mainwindow
