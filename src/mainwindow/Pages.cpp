/*
 * Maps a page to its title, with the same strings as the PageSlot version, so a changed title has
 * to be changed in both. The unused page yields an empty string, which a caller can't tell from
 * the fallback for an unlisted value.
 */
#include "mainwindow/Pages.h"

namespace velquin::mainwindow {

QString pageTitle(Page page) {
    switch (page) {
        case Page::projectList:
            return QStringLiteral("项目列表");
        case Page::unused:
            return {};
        case Page::docking:
            return QStringLiteral("专属对接");
        case Page::receive:
            return QStringLiteral("取号");
        case Page::send:
            return QStringLiteral("发短信");
        case Page::smsRecords:
            return QStringLiteral("短信明细");
        case Page::withdrawals:
            return QStringLiteral("提现记录");
        case Page::referrals:
            return QStringLiteral("推荐人明细");
        case Page::recharges:
            return QStringLiteral("充值记录");
        case Page::publicDocking:
            return QStringLiteral("公开专属");
    }
    return {};
}

}  // namespace velquin::mainwindow
