#pragma once
#include <QString>
#include <array>

namespace velquin::mainwindow {

// The pages of the main window's page control, by position.
enum class PageSlot : int {
    projectList = 0,
    unused = 1,
    docking = 2,
    receive = 3,
    send = 4,
    smsRecords = 5,
    withdrawals = 6,
    referrals = 7,
    recharges = 8,
    publicDocking = 9,
};
inline constexpr int kPageCount = 10;

QString pageTitle(PageSlot page);

// The windows that the toolbar and the menus open; the application opens them from their subsystems.
enum class ShellDialog { changePassword, profile, securitySettings, withdraw, recharge, apiDocument, localStatistics };

}  // namespace velquin::mainwindow
