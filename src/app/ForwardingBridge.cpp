#include "app/ForwardingBridge.h"

#include "core/PlatformApi.h"
#include "notices/ForwardHelpWindow.h"
#include "reception/ReceivePage.h"

namespace velquin::app {

ForwardingBridge::ForwardingBridge(forwarding::ForwardingPanel& panel, QObject* parent)
    : QObject(parent), m_panel(panel) {}

ForwardingBridge::~ForwardingBridge() = default;

desktop::WindowHandle ForwardingBridge::capturedWindow() const {
    return m_panel.capturedWindow();
}

void ForwardingBridge::smsArrived(gui::WorkerContext& worker, const reception::ArrivedSms& sms) {
    m_panel.forwardSms(worker, {sms.position, sms.rowNumber, sms.extra, sms.sms, sms.code});
}

reception::ReceivePage* receivePageWithForwarding(const PlatformClient& platform, Clock& clock, bool copyCodes,
                                                  DatabaseConnection* templates) {
    auto* page = new reception::ReceivePage(platform, clock, copyCodes, templates);
    auto* panel = new forwarding::ForwardingPanel;
    page->addForwardingArea(panel, forwarding::ForwardingPanel::kPlaceOnPage);
    // A child of the page: the page stops its workers before its children go.
    page->setForwardingHook(new ForwardingBridge(*panel, page));
    QObject::connect(panel, &forwarding::ForwardingPanel::helpRequested, page, [&platform, page] {
        auto* help = new notices::ForwardHelpWindow(platform, page);
        help->setAttribute(Qt::WA_DeleteOnClose);
        help->setWindowModality(Qt::ApplicationModal);
        help->show();
    });
    return page;
}

}  // namespace velquin::app
