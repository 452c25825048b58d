#pragma once
// What the application owns for its pages beside the platform client, handed to each page that
// needs it.
#include <filesystem>
#include <memory>

#include "core/History.h"

namespace velquin {
struct Config;
class DatabaseConnection;
}  // namespace velquin

namespace velquin::app {

// The platform database (SMS templates), opened over a GBK connection with the configured read-only
// account; null when it cannot be reached, and the client then works without templates.
std::unique_ptr<DatabaseConnection> openPlatformDatabase(const Config& config);

// The local history of takes: one file in the data folder beside the settings tree.
std::filesystem::path historyFile(const Config& config);
// Its store, opened on its own thread (events older than the configured days pruned); no store (and
// no file) when the configuration turns the history off. now: the client's clock.
std::unique_ptr<history::Store> openHistory(const Config& config, const LocalDateTime& now, history::Store::Told told);

}  // namespace velquin::app
