#include "app/ProductPages.h"

#include <memory>
#include <optional>

#include "account/ChangePasswordWindow.h"
#include "account/DeveloperWithdrawWindow.h"
#include "account/ProfileWindow.h"
#include "account/RechargeWindow.h"
#include "account/SecuritySettingsWindow.h"
#include "app/ReceiveTab.h"
#include "catalogue/CataloguePage.h"
#include "core/Account.h"
#include "core/PlatformApi.h"
#include "core/Recharge.h"
#include "desktop/WindowInput.h"
#include "docking/DockingPage.h"
#include "docking/PublicDockingPage.h"
#include "gui/Page.h"
#include "notices/ApiDocWindow.h"
#include "reception/ReceiveDesk.h"
#include "reception/ReceivePage.h"
#include "records/PagedRecordsPage.h"
#include "records/WholeRecordsPage.h"
#include "sending/SendDesk.h"
#include "sending/SendPage.h"
#include "stats/StatisticsWindow.h"

namespace velquin::app {

using mainwindow::PageSlot;
using mainwindow::ShellDialog;

PageList productPages(const PageServices& services) {
    const PlatformClient& platform = services.platform;
    Clock& clock = services.clock;
    // One search mode for both paged record lists.
    auto recordsSearch = std::make_shared<records::RecordsSearchMode>();
    return {
        {PageSlot::projectList, [&platform] { return new catalogue::CataloguePage(platform); }},
        {PageSlot::receive,
         [&platform, &clock, copyCodes = services.copyCodes, templates = services.templates,
          input = services.windowInput, history = services.history] {
             // A desktop without typing types nowhere.
             static desktop::WindowInput nowhere;
             auto* page = receivePageWithForwarding(platform, clock, copyCodes, templates, input ? *input : nowhere);
             page->desk().setHistory(history);
             return page;
         }},
        {PageSlot::docking, [&platform] { return new docking::DockingPage(platform); }},
        {PageSlot::publicDocking, [&platform, &clock] { return new docking::PublicDockingPage(platform, clock); }},
        {PageSlot::smsRecords,
         [&platform, &clock, recordsSearch] {
             return new records::PagedRecordsPage(records::PagedRecordsKind::sms, platform, clock, recordsSearch);
         }},
        {PageSlot::withdrawals,
         [&platform, &clock] {
             return new records::WholeRecordsPage(records::WholeRecordsKind::withdrawals, platform, clock);
         }},
        {PageSlot::referrals,
         [&platform, &clock, recordsSearch] {
             return new records::PagedRecordsPage(records::PagedRecordsKind::referrals, platform, clock, recordsSearch);
         }},
        {PageSlot::recharges,
         [&platform, &clock] {
             return new records::WholeRecordsPage(records::WholeRecordsKind::recharges, platform, clock);
         }},
        {PageSlot::send,
         [&platform, &clock, history = services.history] {
             auto* page = new sending::SendPage(platform, clock);
             page->desk().setHistory(history);
             return page;
         }},
    };
}

NoHistory::~NoHistory() = default;
std::vector<history::ProjectChoice> NoHistory::projects() {
    return {};
}
history::Statistics NoHistory::statistics(history::Period, const std::string&, const LocalDateTime&) {
    return {};
}
void NoHistory::clear() {}

void connectShellDialogs(MainWindow& window, const DialogServices& services) {
    const PlatformClient& platform = services.platform;
    Account& account = services.account;
    Clock& clock = services.clock;
    static NoHistory none;
    history::StatisticsSource& statistics = services.statistics ? *services.statistics : none;
    // Known for the rest of the run once cx has answered, across openings of the recharge window.
    auto transferAccount = std::make_shared<std::optional<TransferAccount>>();
    QObject::connect(&window, &MainWindow::dialogRequested, &window,
                     [&window, &platform, &account, &clock, &statistics, transferAccount](ShellDialog dialog) {
                         switch (dialog) {
                             case ShellDialog::apiDocument: {
                                 auto* document = new notices::ApiDocWindow(platform, &window);
                                 document->setAttribute(Qt::WA_DeleteOnClose);
                                 document->show();
                                 return;
                             }
                             case ShellDialog::changePassword:
                                 account::ChangePasswordWindow(platform, &window).exec();
                                 return;
                             case ShellDialog::profile:
                                 account::ProfileWindow(platform, account, &window).exec();
                                 return;
                             case ShellDialog::securitySettings:
                                 account::SecuritySettingsWindow(platform, account, &window).exec();
                                 return;
                             case ShellDialog::recharge:
                                 account::RechargeWindow(platform, clock, *transferAccount, &window).exec();
                                 return;
                             case ShellDialog::withdraw: {
                                 account::DeveloperWithdrawWindow withdraw(platform, &window);
                                 // Reloads the list where it stands; the page shown does not change.
                                 QObject::connect(&withdraw, &account::DeveloperWithdrawWindow::withdrawalSubmitted,
                                                  &window, [&window] {
                                                      if (gui::Page* list = window.page(PageSlot::withdrawals))
                                                          list->loadRequested();
                                                  });
                                 withdraw.exec();
                                 return;
                             }
                             case ShellDialog::localStatistics:
                                 stats::StatisticsWindow(statistics, clock, &window).exec();
                                 return;
                         }
                     });
}

}  // namespace velquin::app
