/*
 * Fetches one project's SMS texts over the caller's connection, returning an empty vector at
 * whichever step fails.
 */
#include "core/SmsTemplates.h"

#include "platform/Database.h"

namespace velquin {

std::vector<std::string> readSmsTemplates(DatabaseConnection* connection, std::string_view projectId) {
    std::vector<std::string> templates;
    if (!connection) return templates;
    connection->execute("set names GBK");
    const auto result =
        connection->select("SELECT * FROM xiangmu_liebiao WHERE xiangmu_id = ?", {std::string(projectId)});
    if (!result) return templates;
    const auto column = result->columnIndex("duanxinneirou");
    if (!column) return templates;
    // A NULL cell becomes an empty string, so the result keeps one entry per matching row.
    for (const auto& row : result->rows) templates.push_back(row[*column].value_or(std::string()));
    return templates;
}

}  // namespace velquin
