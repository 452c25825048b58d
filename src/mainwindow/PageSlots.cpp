/*
 * Gives each page slot its tab title. PageControl asks for it when it builds the empty pages and
 * again in install(), because removing a tab drops its title with it.
 */
#include "mainwindow/PageSlots.h"

namespace velquin::mainwindow {

QString pageTitle(PageSlot page) {
    switch (page) {
        case PageSlot::projectList:
            return QStringLiteral("项目列表");
        case PageSlot::unused:
            return {};
        case PageSlot::docking:
            return QStringLiteral("专属对接");
        case PageSlot::receive:
            return QStringLiteral("取号");
        case PageSlot::send:
            return QStringLiteral("发短信");
        case PageSlot::smsRecords:
            return QStringLiteral("短信明细");
        case PageSlot::withdrawals:
            return QStringLiteral("提现记录");
        case PageSlot::referrals:
            return QStringLiteral("推荐人明细");
        case PageSlot::recharges:
            return QStringLiteral("充值记录");
        case PageSlot::publicDocking:
            return QStringLiteral("公开专属");
    }
    // Reached only by a value with no enumerator, such as 10 cast to PageSlot.
    return {};
}

}  // namespace velquin::mainwindow
