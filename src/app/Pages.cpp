#include "app/Pages.h"

#include "catalogue/CataloguePage.h"
#include "core/Session.h"
#include "notices/ApiDocWindow.h"
#include "reception/ReceivePage.h"
#include "sending/SendPage.h"

namespace velquin::app {

using mainwindow::Page;
using mainwindow::ShellDialog;

PageList productPages(Session& session) {
    return {
        {Page::projectList, [&session] { return new catalogue::CataloguePage(session); }},
        {Page::receive, [&session] { return new reception::ReceivePage(session); }},
        {Page::send, [&session] { return new sending::SendPage(session); }},
    };
}

void connectShellDialogs(MainWindow& window, Session& session) {
    QObject::connect(&window, &MainWindow::dialogRequested, &window, [&window, &session](ShellDialog dialog) {
        switch (dialog) {
            case ShellDialog::apiDocument: {
                auto* document = new notices::ApiDocWindow(session, &window);
                document->setAttribute(Qt::WA_DeleteOnClose);
                document->show();
                return;
            }
            case ShellDialog::changePassword:
            case ShellDialog::profile:
            case ShellDialog::securitySettings:
            case ShellDialog::withdraw:
            case ShellDialog::recharge:
                return;  // their windows come with the account subsystem
        }
    });
}

}  // namespace velquin::app
