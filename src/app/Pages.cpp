#include "app/Pages.h"

#include <memory>
#include <optional>

#include "account/ChangePasswordWindow.h"
#include "account/DeveloperWithdrawWindow.h"
#include "account/ProfileWindow.h"
#include "account/RechargeWindow.h"
#include "account/SecuritySettingsWindow.h"
#include "catalogue/CataloguePage.h"
#include "core/Recharge.h"
#include "core/Session.h"
#include "gui/Page.h"
#include "notices/ApiDocWindow.h"
#include "reception/ReceivePage.h"

namespace velquin::app {

using mainwindow::Page;
using mainwindow::ShellDialog;

PageList productPages(Session& session) {
    return {
        {Page::projectList, [&session] { return new catalogue::CataloguePage(session); }},
        {Page::receive, [&session] { return new reception::ReceivePage(session); }},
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
                                                      if (gui::Page* list = window.page(Page::withdrawals))
                                                          list->loadRequested();
                                                  });
                                 withdraw.exec();
                                 return;
                             }
                         }
                     });
}

}  // namespace velquin::app
