/*
 * Builds the security and funds menus and hands back pointers to them and their actions. Nothing
 * is connected or shown here; the caller does that through the returned struct.
 */
#include "mainwindow/ShellMenus.h"

#include <QMenu>

namespace velquin::mainwindow {

ShellMenus ShellMenus::create(QWidget* parent) {
    ShellMenus m;
    // The menu is a child of parent and its actions belong to the menu, so copies of the struct
    // share them and dangle once parent is gone.
    m.security = new QMenu(QStringLiteral("安全中心"), parent);
    m.security->setObjectName(QStringLiteral("安全中心"));
    m.changePassword = m.security->addAction(QStringLiteral("修改密码"));
    m.profile = m.security->addAction(QStringLiteral("个人信息"));
    m.securitySettings = m.security->addAction(QStringLiteral("安全设置"));

    m.funds = new QMenu(QStringLiteral("资金操作"), parent);
    m.funds->setObjectName(QStringLiteral("资金操作"));
    m.withdraw = m.funds->addAction(QStringLiteral("提现"));
    m.withdrawals = m.funds->addAction(QStringLiteral("提现记录"));
    m.recharges = m.funds->addAction(QStringLiteral("充值记录"));
    m.smsRecords = m.funds->addAction(QStringLiteral("短信记录"));
    m.referrals = m.funds->addAction(QStringLiteral("推荐人奖励明细"));
    m.localStatistics = m.funds->addAction(QStringLiteral("本机统计"));
    return m;
}

}  // namespace velquin::mainwindow
