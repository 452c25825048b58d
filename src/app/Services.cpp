#include "app/Services.h"

#include "core/Config.h"
#include "platform/Database.h"

namespace velquin::app {

std::unique_ptr<DatabaseConnection> openPlatformDatabase(const Config& config) {
    DatabaseAccount account;
    // The name lookup wants the configured text as it is; the account goes over a GBK connection.
    account.host = config.serverAddress;
    account.port = config.databasePort;
    account.user = config.databaseUserGbk();
    account.password = config.databasePasswordGbk();
    account.database = "ch";
    return DatabaseConnection::open(account);
}

std::filesystem::path historyFile(const Config& config) {
    return config.settingsRootPath() / "history.sqlite3";
}

std::unique_ptr<history::Store> openHistory(const Config& config, const LocalDateTime& now, history::Store::Told told) {
    if (!config.historyEnabled) return nullptr;
    return history::Store::openInBackground(historyFile(config), {config.historyKeepDays, now}, std::move(told));
}

}  // namespace velquin::app
