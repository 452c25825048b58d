#pragma once
// The receive tab's forwarding hook answered by the forwarding row: the two subsystems never see each
// other, the bridge sees both.
#include <QObject>

#include "forwarding/ForwardingPanel.h"
#include "reception/ForwardingHook.h"

namespace velquin {
class Clock;
class PlatformClient;
class DatabaseConnection;
}  // namespace velquin
namespace velquin::reception {
class ReceivePage;
}

namespace velquin::app {

class ForwardingBridge final : public QObject, public reception::ForwardingHook {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForwardingBridge)
public:
    ForwardingBridge(forwarding::ForwardingPanel& panel, QObject* parent);
    ~ForwardingBridge() override;

    desktop::WindowHandle capturedWindow() const override;
    void smsArrived(gui::WorkerContext& worker, const reception::ArrivedSms& sms) override;

private:
    forwarding::ForwardingPanel& m_panel;
};

// The receive tab with its forwarding row, the hook and the help window wired.
reception::ReceivePage* receivePageWithForwarding(const PlatformClient& platform, Clock& clock, bool copyCodes,
                                                  DatabaseConnection* templates);

}  // namespace velquin::app
