#pragma once
// The platform database over the MySQL protocol (libmariadb): one connection, plain statements and
// selects whose values travel as bound parameters, never inside the statement text. Texts are bytes
// as the connection's character set gives them (GBK after "set names GBK").
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquin {

struct DatabaseAccount {
    std::string host;
    int port = 3306;
    std::string user;
    std::string password;
    std::string database;
    std::chrono::seconds connectTimeout{5};
    std::chrono::seconds readWriteTimeout{15};
};

struct QueryResult {
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;  // nullopt: SQL NULL

    std::optional<std::size_t> columnIndex(std::string_view name) const;
};

class DatabaseConnection final {
public:
    // nullptr when the server cannot be reached or refuses the account; the reason is not kept, so
    // no detail of the account ends up anywhere.
    static std::unique_ptr<DatabaseConnection> open(const DatabaseAccount& account);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // A statement without parameters and without a result ("set names GBK"); false when it fails.
    bool execute(std::string_view statement);
    // A statement with "?" placeholders, each bound to the text of the same position; nullopt when it
    // cannot be prepared or run.
    std::optional<QueryResult> select(std::string_view statement, const std::vector<std::string>& params);

private:
    struct Impl;
    struct Key {
        explicit Key() = default;
    };

public:
    DatabaseConnection(Key, std::unique_ptr<Impl> impl);  // through open() only

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace velquin
