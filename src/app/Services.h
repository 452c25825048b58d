#pragma once
// What the application owns for its pages beside the platform client, handed to each page that
// needs it.
#include <memory>

namespace velquin {
struct Config;
class DatabaseConnection;
}  // namespace velquin

namespace velquin::app {

// The platform database (SMS templates), opened over a GBK connection with the configured read-only
// account; null when it cannot be reached, and the client then works without templates.
std::unique_ptr<DatabaseConnection> openPlatformDatabase(const Config& config);

}  // namespace velquin::app
