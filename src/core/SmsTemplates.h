#pragma once
// The SMS template of a project, read from the platform database's project table.
#include <string>
#include <string_view>
#include <vector>

namespace velquin {

class DatabaseConnection;

// The duanxinneirou text (GBK) of every row whose xiangmu_id equals projectId, in the order the
// server returns them. Empty when there is no such row, no connection, or the query fails.
std::vector<std::string> readSmsTemplates(DatabaseConnection* connection, std::string_view projectId);

}  // namespace velquin
