#pragma once
// A local SQLite database through its C interface: a connection, statements whose values are always
// bound parameters (the statement texts are the program's own), transactions. One connection is used
// by one thread at a time; two connections to one file may run in two threads (WAL: readers do not
// wait for the writer).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace velquin::sqlite {

class Statement final {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return m_statement != nullptr; }

    // Parameters count from 1, as in the statement's "?" order.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::optional<std::int64_t> value);
    Statement& bindNull(int index);

    enum class Step { row, done, failed };
    Step step();
    // Runs to its end; false when it failed. Resets the statement for the next run.
    bool run();
    // Ready to run again, with its parameters cleared.
    void reset();

    // Columns count from 0.
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::string_view textView(int column) const;  // valid until the next step or reset

private:
    friend class Connection;
    explicit Statement(sqlite3_stmt* statement) : m_statement(statement) {}
    sqlite3_stmt* m_statement = nullptr;
};

class Connection final {
public:
    enum class Open { readWrite, readOnly };
    // An existing file; nullptr when it cannot be opened, with the reason in error (UTF-8).
    static std::unique_ptr<Connection> open(const std::filesystem::path& file, Open mode, std::string* error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Statements of the program's own text without parameters (schema, pragmas); false on failure.
    bool execute(std::string_view statements);
    // An invalid statement when the text does not compile.
    Statement prepare(std::string_view statement);
    // A single value of a one-row query without parameters ("PRAGMA journal_mode=WAL").
    std::optional<std::string> single(std::string_view statement);
    void setBusyTimeout(std::chrono::milliseconds timeout);
    // The reason of the last failure (UTF-8).
    std::string lastError() const;
    std::int64_t lastInsertId() const;
    // Rows the last insert, update or delete changed.
    std::int64_t changes() const;

private:
    explicit Connection(sqlite3* db) : m_db(db) {}
    sqlite3* m_db = nullptr;
};

// BEGIN IMMEDIATE (the write lock at once, so that a busy file is met here and not in the middle);
// rolled back unless committed.
class Transaction final {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool began() const { return m_open; }
    bool commit();

private:
    Connection& m_connection;
    bool m_open = false;
};

}  // namespace velquin::sqlite
