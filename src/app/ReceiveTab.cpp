#include "app/ReceiveTab.h"

#include "core/PlatformApi.h"
#include "forwarding/ForwardingPanel.h"
#include "notices/ForwardHelpWindow.h"
#include "reception/ReceiveDesk.h"
#include "reception/ReceivePage.h"

namespace velquin::app {

reception::ReceivePage* receivePageWithForwarding(const PlatformClient& platform, Clock& clock, bool copyCodes,
                                                  DatabaseConnection* templates, desktop::WindowInput& input) {
    auto* page = new reception::ReceivePage(platform, clock, copyCodes, templates);
    auto* panel = new forwarding::ForwardingPanel(input);
    page->addForwardingArea(panel, forwarding::ForwardingPanel::kPlaceOnPage);
    // A child of the page: the page stops its workers before its children go.
    page->desk().setReports(panel);
    QObject::connect(panel, &forwarding::ForwardingPanel::helpRequested, page, [&platform, page] {
        auto* help = new notices::ForwardHelpWindow(platform, page);
        help->setAttribute(Qt::WA_DeleteOnClose);
        help->setWindowModality(Qt::ApplicationModal);
        help->show();
    });
    return page;
}

}  // namespace velquin::app
