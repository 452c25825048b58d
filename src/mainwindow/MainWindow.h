#pragma once
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "mainwindow/Pages.h"
#include "mainwindow/ShellMenus.h"
#include "mainwindow/ShellToolbar.h"

namespace velquin {
struct Session;
class BalanceRefreshWorker;
class DatabaseConnection;
class PageControl;
class StatusParts;
namespace reception {
class ReceivePage;
}

// The main frame: toolbar, ten pages, two pop-up menus, status bar. Creating it opens the database
// connection; its first activation closes the login window, fills the status bar and the region
// lists and starts the background workers. The pages bring their own logic; the shell only turns
// them and tells them when to load.
class MainWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    // The shell alone (empty page frames) is what its own tests drive; the product has every page.
    enum class Pages { all, shellOnly };
    explicit MainWindow(Session& session, QWidget* loginWindow = nullptr, QWidget* parent = nullptr,
                        Pages pages = Pages::all);
    ~MainWindow() override;

    Session& session() const { return m_session; }
    QWidget* page(Page page) const;
    Page currentPage() const;
    void showPage(Page page);
    StatusParts* statusParts() const { return m_status; }
    QToolButton* toolbarButton(ToolbarButton which) const { return button(m_toolbar, which); }
    const ShellMenus& menus() const { return m_menus; }
    bool firstActivationDone() const { return m_activated; }

signals:
    // A page was brought to the front by a command that also (re)loads its content.
    void pageLoadRequested(velquin::Page page);
    // A menu item or toolbar button asks for one of the account windows.
    void dialogRequested(velquin::ShellDialog dialog);
    // Pages set their start values here (after the region lists, before the workers start).
    void firstActivated();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void openDatabase();
    void preparePicker();
    void wireToolbar();
    void wireMenus();
    void showPageFromCommand(Page page, ToolbarButton focus, bool load);
    void openApiDocument();
    void openCustomerService();
    void activateOnce();
    void fillRegionLists();
    void startWorkers();

    Session& m_session;
    QPointer<QWidget> m_loginWindow;
    std::unique_ptr<DatabaseConnection> m_database;
    PageControl* m_pages = nullptr;
    StatusParts* m_status = nullptr;
    ToolbarButtons m_toolbar{};
    ShellMenus m_menus;
    bool m_activated = false;
    bool m_activationQueued = false;
    // Last, so that the workers stop before anything they write to goes away.
    std::unique_ptr<BalanceRefreshWorker> m_balanceWorker;
    reception::ReceivePage* m_receive = nullptr;  // owned by its page frame
};

}  // namespace velquin
