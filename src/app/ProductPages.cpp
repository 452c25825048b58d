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
#include "core/Recharge.h"
#include "core/Session.h"
#include "docking/DockingPage.h"
#include "docking/PublicDockingPage.h"
#include "gui/Page.h"
#include "notices/ApiDocWindow.h"
#include "reception/ReceivePage.h"
#include "records/PagedRecordsPage.h"
#include "records/RechargesPage.h"
#include "records/WithdrawalsPage.h"
#include "sending/SendPage.h"

namespace velquin::app {

using mainwindow::PageSlot;
using mainwindow::ShellDialog;

PageList productPages(Session& session, DatabaseConnection* templates) {
    // One search mode for both paged record lists.
    auto recordsSearch = std::make_shared<records::RecordsSearchMode>();
    return {
        {PageSlot::projectList, [&session] { return new catalogue::CataloguePage(session); }},
        {PageSlot::receive, [&session, templates] { return receivePageWithForwarding(session, templates); }},
        {PageSlot::docking, [&session] { return new docking::DockingPage(session); }},
        {PageSlot::publicDocking, [&session] { return new docking::PublicDockingPage(session); }},
        {PageSlot::smsRecords,
         [&session, recordsSearch] {
             return new records::PagedRecordsPage(records::PagedRecordsKind::sms, session, recordsSearch);
         }},
        {PageSlot::withdrawals, [&session] { return new records::WithdrawalsPage(session); }},
        {PageSlot::referrals,
         [&session, recordsSearch] {
             return new records::PagedRecordsPage(records::PagedRecordsKind::referrals, session, recordsSearch);
         }},
        {PageSlot::recharges, [&session] { return new records::RechargesPage(session); }},
        {PageSlot::send, [&session] { return new sending::SendPage(session); }},
    };
}

void connectShellDialogs(MainWindow& window, Session& session) {
    // Known for the rest of the run once cx has answered, across openings of the recharge window.
    auto transferAccount = std::make_shared<std::optional<TransferAccount>>();
    QObject::connect(&window, &MainWindow::dialogRequested, &window,
                     [&window, &session, transferAccount](ShellDialog dialog) {
                         switch (dialog) {
                             case ShellDialog::apiDocument: {
                                 auto* document = new notices::ApiDocWindow(session, &window);
                                 document->setAttribute(Qt::WA_DeleteOnClose);
                                 document->show();
                                 return;
                             }
                             case ShellDialog::changePassword:
                                 account::ChangePasswordWindow(session, &window).exec();
                                 return;
                             case ShellDialog::profile:
                                 account::ProfileWindow(session, &window).exec();
                                 return;
                             case ShellDialog::securitySettings:
                                 account::SecuritySettingsWindow(session, &window).exec();
                                 return;
                             case ShellDialog::recharge:
                                 account::RechargeWindow(session, *transferAccount, &window).exec();
                                 return;
                             case ShellDialog::withdraw: {
                                 account::DeveloperWithdrawWindow withdraw(session, &window);
                                 // Reloads the list where it stands; the page shown does not change.
                                 QObject::connect(&withdraw, &account::DeveloperWithdrawWindow::withdrawalSubmitted,
                                                  &window, [&window] {
                                                      if (gui::Page* list = window.page(PageSlot::withdrawals))
                                                          list->loadRequested();
                                                  });
                                 withdraw.exec();
                                 return;
                             }
                         }
                     });
}

}  // namespace velquin::app
