#pragma once
class QAction;
class QMenu;
class QWidget;

namespace velquin::mainwindow {

// The two pop-up menus of the toolbar; owned by parent.
struct ShellMenus {
    QMenu* security = nullptr;  // "安全中心"
    QAction* changePassword = nullptr;
    QAction* profile = nullptr;
    QAction* securitySettings = nullptr;

    QMenu* funds = nullptr;  // "资金操作"
    QAction* withdraw = nullptr;
    QAction* withdrawals = nullptr;
    QAction* recharges = nullptr;
    QAction* smsRecords = nullptr;
    QAction* referrals = nullptr;
    QAction* localStatistics = nullptr;  // "本机统计": what the local history of takes says

    static ShellMenus create(QWidget* parent);
};

}  // namespace velquin::mainwindow
