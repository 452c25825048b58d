#pragma once
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "mainwindow/PageSlots.h"
#include "mainwindow/ShellMenus.h"
#include "mainwindow/ShellToolbar.h"

namespace velquin::gui {
class Page;
}

namespace velquin {
class Clock;
class PlatformClient;
}  // namespace velquin

namespace velquin::mainwindow {
class BalanceRefreshWorker;
class PageControl;
class StatusParts;

// One entry of the page list the application hands in: where the page goes and how it is made.
struct PageEntry {
    PageSlot slot;
    std::function<gui::Page*()> create;
};
using PageList = std::vector<PageEntry>;

// The main frame: toolbar, ten pages, two pop-up menus, status bar. Its first activation closes the login window, fills
// the status bar, tells every page (which then fills its lists and starts its workers) and starts the balance worker.
// The pages bring their own logic; the shell only turns them and tells them what happened to them. A slot that the list
// leaves out stays an empty page.
class MainWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)
public:
    MainWindow(const PlatformClient& platform, Clock& clock, const PageList& pages, QWidget* loginWindow = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    const PlatformClient& platform() const { return m_platform; }
    gui::Page* page(PageSlot page) const;
    PageSlot currentPage() const;
    void showPage(PageSlot page);
    StatusParts* statusParts() const { return m_status; }
    QToolButton* toolbarButton(ToolbarButton which) const { return button(m_toolbar, which); }
    const ShellMenus& menus() const { return m_menus; }
    bool firstActivationDone() const { return m_activated; }

signals:
    // A page was brought to the front by a command that also (re)loads its content.
    void pageLoadRequested(velquin::mainwindow::PageSlot page);
    // A menu item or toolbar button asks for one of the account windows.
    void dialogRequested(velquin::mainwindow::ShellDialog dialog);
    // After every page was told of the first activation.
    void firstActivated();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void dropStaleHover();
    void wireToolbar();
    void wireMenus();
    void showPageFromCommand(PageSlot page, ToolbarButton focus, bool load);
    void openCustomerService();
    void activateOnce();

    const PlatformClient& m_platform;
    Clock& m_clock;
    QPointer<QWidget> m_loginWindow;
    PageControl* m_pages = nullptr;
    StatusParts* m_status = nullptr;
    ToolbarButtons m_toolbar{};
    ShellMenus m_menus;
    bool m_activated = false;
    bool m_activationQueued = false;
    // Last, so that the worker stops before anything it writes to goes away.
    std::unique_ptr<BalanceRefreshWorker> m_balanceWorker;
};

}  // namespace velquin::mainwindow
