#include "mainwindow/MainWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "catalogue/CataloguePage.h"
#include "core/Session.h"
#include "desktop/Links.h"
#include "desktop/Process.h"
#include "desktop/Screenshots.h"
#include "gui/Gbk.h"
#include "gui/Messages.h"
#include "gui/RegionCombo.h"
#include "mainwindow/BalanceRefreshWorker.h"
#include "mainwindow/LinkLabel.h"
#include "mainwindow/PageControl.h"
#include "mainwindow/PagePlaceholders.h"
#include "mainwindow/PickerCursor.h"
#include "mainwindow/StatusParts.h"
#include "notices/ApiDocWindow.h"
#include "platform/Database.h"
#include "reception/ReceivePage.h"

// Resources of a static library are only linked in when something names them.
static void loadMainWindowResources() {
    Q_INIT_RESOURCE(mainwindow);
}

namespace velquin {

MainWindow::MainWindow(Session& session, QWidget* loginWindow, QWidget* parent, Pages pages)
    : QMainWindow(parent), m_session(session), m_loginWindow(loginWindow) {
    loadMainWindowResources();
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Velquin接码平台V") + gui::fromGbk(session.clientVersion) +
                   QStringLiteral("  客服QQ：") + QString::fromStdString(session.config.serviceQq));

    auto* central = new QWidget(this);
    setCentralWidget(central);
    m_toolbar = createToolbar(central);
    m_pages = new PageControl(central);
    m_pages->setGeometry(0, 80, 920, 512);
    // Pages first: the placeholders only stand in for controls no page has built.
    if (pages == Pages::all) {
        m_receive = reception::installReceivePage(*m_pages, session, this);
        auto* catalogue = installCatalogue(*m_pages, m_session, this);
        connect(this, &MainWindow::pageLoadRequested, catalogue, &CataloguePage::loadRequested);
    }
    addPagePlaceholders(*m_pages);

    auto* forum = new LinkLabel(QStringLiteral("Ozberi论坛（网赚交流，平台交流）"),
                                QString::fromStdString(session.config.forumUrl), page(Page::receive));
    forum->setObjectName(QStringLiteral("透明标签5"));
    forum->setGeometry(371, 488, 208, 32);

    m_status = new StatusParts(this);
    setStatusBar(m_status);
    m_menus = ShellMenus::create(this);

    // The status bar sits at y = 596 under the 596 pixels of toolbar and pages.
    setFixedSize(931, 616);

    wireToolbar();
    wireMenus();
    m_pages->show(Page::receive);

    openDatabase();
    preparePicker();
}

MainWindow::~MainWindow() {
    m_balanceWorker.reset();
    if (m_session.databaseConnection == m_database.get()) m_session.databaseConnection = nullptr;
}

QWidget* MainWindow::page(Page which) const {
    return m_pages->page(which);
}
Page MainWindow::currentPage() const {
    return m_pages->current();
}
void MainWindow::showPage(Page which) {
    m_pages->show(which);
}

void MainWindow::openDatabase() {
    DatabaseAccount account;
    account.host = m_session.serverAddress;
    account.port = m_session.config.databasePort;
    account.user = m_session.config.databaseUser;
    account.password = m_session.config.databasePassword;
    account.database = "ch";
    // A failure is silent: the client then works without SMS templates.
    m_database = DatabaseConnection::open(account);
    m_session.databaseConnection = m_database.get();
}

void MainWindow::preparePicker() {
    // Enabled, not disabled: a disabled picture box would never see the press that starts a pick.
    if (auto* picker = page(Page::receive)->findChild<QWidget*>(QStringLiteral("图片框_捕获鼠标"))) {
        picker->setEnabled(true);
        picker->setCursor(pickerCursor());
    }
}

void MainWindow::wireToolbar() {
    const auto on = [this](ToolbarButton which, auto&& action) {
        connect(button(m_toolbar, which), &QToolButton::clicked, this, std::forward<decltype(action)>(action));
    };
    on(ToolbarButton::receive, [this] { showPageFromCommand(Page::receive, ToolbarButton::receive, false); });
    on(ToolbarButton::send, [this] { showPageFromCommand(Page::send, ToolbarButton::send, false); });
    on(ToolbarButton::projectList,
       [this] { showPageFromCommand(Page::projectList, ToolbarButton::projectList, true); });
    on(ToolbarButton::docking, [this] { showPageFromCommand(Page::docking, ToolbarButton::docking, true); });
    on(ToolbarButton::publicDocking,
       [this] { showPageFromCommand(Page::publicDocking, ToolbarButton::publicDocking, true); });
    on(ToolbarButton::security, [this] { m_menus.security->popup(QCursor::pos()); });
    on(ToolbarButton::statistics, [this] { m_menus.funds->popup(QCursor::pos()); });
    on(ToolbarButton::recharge, [this] { emit dialogRequested(ShellDialog::recharge); });
    on(ToolbarButton::support, [this] { openCustomerService(); });
    on(ToolbarButton::developer, [this] { openApiDocument(); });
}

void MainWindow::wireMenus() {
    const auto dialog = [this](QAction* item, ShellDialog which) {
        connect(item, &QAction::triggered, this, [this, which] { emit dialogRequested(which); });
    };
    dialog(m_menus.changePassword, ShellDialog::changePassword);
    dialog(m_menus.profile, ShellDialog::profile);
    dialog(m_menus.securitySettings, ShellDialog::securitySettings);
    dialog(m_menus.withdraw, ShellDialog::withdraw);

    const auto load = [this](QAction* item, Page which) {
        connect(item, &QAction::triggered, this, [this, which] {
            showPage(which);
            emit pageLoadRequested(which);
        });
    };
    load(m_menus.withdrawals, Page::withdrawals);
    load(m_menus.recharges, Page::recharges);
    load(m_menus.smsRecords, Page::smsRecords);
    load(m_menus.referrals, Page::referrals);
}

void MainWindow::showPageFromCommand(Page which, ToolbarButton focus, bool load) {
    showPage(which);
    button(m_toolbar, focus)->setFocus(Qt::OtherFocusReason);
    if (load) emit pageLoadRequested(which);
}

void MainWindow::openApiDocument() {
    auto* document = new ApiDocWindow(m_session, this);
    document->setAttribute(Qt::WA_DeleteOnClose);
    document->show();
}

void MainWindow::openCustomerService() {
    desktop::Links::open(QStringLiteral("tencent://message/?uin=") + gui::fromGbk(m_session.serviceQq) +
                         QStringLiteral("&Site=&Menu=yes"));
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) activateOnce();
    return QMainWindow::event(e);
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Without a window manager (a bare X server) a shown window may never be activated; its first
    // showing then counts as the first activation, once the event loop has put it on screen.
    if (!m_activated && !m_activationQueued) {
        m_activationQueued = true;
        QTimer::singleShot(0, this, &MainWindow::activateOnce);
    }
}

void MainWindow::activateOnce() {
    if (m_activated) return;
    m_activated = true;
    if (m_loginWindow) m_loginWindow->close();
    m_status->showAccount(m_session);
    fillRegionLists();
    if (m_receive) m_receive->firstActivation();
    emit firstActivated();
    button(m_toolbar, ToolbarButton::receive)->setFocus(Qt::OtherFocusReason);
    startWorkers();
    desktop::screenshotLater(this, QStringLiteral("mainwindow"));
}

void MainWindow::fillRegionLists() {
    gui::fillRegionCombo(page(Page::receive)->findChild<QComboBox*>(QStringLiteral("组合框_地区")));
    gui::fillRegionCombo(page(Page::send)->findChild<QComboBox*>(QStringLiteral("组合框_地区1")));
}

void MainWindow::startWorkers() {
    // In this order: code polling, send result, balance, location lookup, and the two favourites loaders.
    if (m_receive) m_receive->startCodePolling();
    m_balanceWorker = std::make_unique<BalanceRefreshWorker>(m_session, m_status);
    m_balanceWorker->start();
    if (m_receive) {
        m_receive->startLocationLookup();
        m_receive->loadFavourites();
    }
}

void MainWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    // OK ends the process on the spot: no worker is stopped and nothing is saved.
    if (gui::Messages::askOkCancel(this, QStringLiteral("退出用户端"))) desktop::Process::exitNow(0);
}

}  // namespace velquin
