#pragma once
// The receive tab with its forwarding row: the row laid on the page and answering the desk's reports
// (wired once here; at run time the reports go from the desk to the row directly), and the help window.
namespace velquin {
struct Session;
class DatabaseConnection;
}  // namespace velquin
namespace velquin::reception {
class ReceivePage;
}

namespace velquin::app {

reception::ReceivePage* receivePageWithForwarding(Session& session, DatabaseConnection* templates);

}  // namespace velquin::app
