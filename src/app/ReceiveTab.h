#pragma once
// The receive tab with its forwarding row: the row laid on the page and answering the desk's reports
// (wired once here; at run time the reports go from the desk to the row directly), and the help window.
namespace velquin {
class Clock;
class PlatformClient;
class DatabaseConnection;
}  // namespace velquin
namespace velquin::desktop {
class WindowInput;
}
namespace velquin::reception {
class ReceivePage;
}

namespace velquin::app {

// input: where the forwarding row types; it outlives the page.
reception::ReceivePage* receivePageWithForwarding(const PlatformClient& platform, Clock& clock, bool copyCodes,
                                                  DatabaseConnection* templates, desktop::WindowInput& input);

}  // namespace velquin::app
