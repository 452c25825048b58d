/*
 * Wraps SQLite's C handles in owning objects: Connection opens the file and prepares Statements, a
 * Statement is bound, stepped and read, and a Transaction brackets work on one Connection. Errors
 * are not thrown from SQLite's codes but reduced to false, Step::failed, nullopt or an invalid
 * Statement, and the reason is then read from Connection::lastError before another call replaces
 * it. A Transaction holds a reference, so its Connection must outlive it.
 */
#include "platform/Sqlite.h"

#include <sqlite3.h>

#include <limits>

namespace velquin::sqlite {

namespace {

std::string utf8(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace

// ---- Statement ------------------------------------------------------------------------------------

Statement::~Statement() {
    // Finalizing a null pointer does nothing, so default-made and moved-from statements need no
    // check.
    sqlite3_finalize(m_statement);
}

Statement::Statement(Statement&& other) noexcept : m_statement(other.m_statement) {
    other.m_statement = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    // Without this check a move onto itself would finalize the statement and leave the object
    // empty.
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = other.m_statement;
        other.m_statement = nullptr;
    }
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(m_statement, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // Copied by SQLite: the caller's text may go before the statement runs.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return bindNull(index);
    sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int index, std::optional<std::int64_t> value) {
    return value ? bind(index, *value) : bindNull(index);
}

Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(m_statement, index);
    return *this;
}

Statement::Step Statement::step() {
    // A statement that did not compile fails here, so a caller may skip valid() and still notice
    // at the first step or run.
    if (!m_statement) return Step::failed;
    switch (sqlite3_step(m_statement)) {
        case SQLITE_ROW:
            return Step::row;
        case SQLITE_DONE:
            return Step::done;
        default:
            return Step::failed;
    }
}

bool Statement::run() {
    Step result = step();
    while (result == Step::row) result = step();
    // Resetting ends the statement's hold on the database but keeps its bound values, so the next
    // run needs to bind only what changes. reset() clears them too.
    if (m_statement) sqlite3_reset(m_statement);
    return result == Step::done;
}

void Statement::reset() {
    if (!m_statement) return;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

std::string Statement::text(int column) const {
    return std::string(textView(column));
}

std::string_view Statement::textView(int column) const {
    // The text must be fetched before its size: sqlite3_column_text may convert the value, and
    // sqlite3_column_bytes then counts the converted form. SQL NULL gives an empty view, which
    // only isNull tells from empty text.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!bytes) return {};
    return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))};
}

// ---- Connection -----------------------------------------------------------------------------------

std::unique_ptr<Connection> Connection::open(const std::filesystem::path& file, Open mode, std::string* error) {
    // Never creates the file: whoever makes it decides who may read it. No shared cache, no URI
    // names: a file name is a name.
    const int flags = (mode == Open::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX |
                      SQLITE_OPEN_PRIVATECACHE;
    sqlite3* db = nullptr;
    const int result = sqlite3_open_v2(utf8(file).c_str(), &db, flags, nullptr);
    if (result != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed. It is null when SQLite had no memory for one, and then the result code alone
        // supplies the text.
        if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<Connection>(new Connection(db));
}

Connection::~Connection() {
    // Statements are finalized by their owners first; close_v2 waits for any left.
    sqlite3_close_v2(m_db);
}

bool Connection::execute(std::string_view statements) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise. It stops at the
    // first statement that fails; earlier ones stay in effect unless a transaction around them is
    // rolled back.
    const std::string text(statements);
    return sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement Connection::prepare(std::string_view statement) {
    sqlite3_stmt* prepared = nullptr;
    if (statement.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return Statement();
    // Only the first statement of the text is compiled. Empty text or a lone comment succeeds with
    // a null handle, which is also an invalid Statement.
    if (sqlite3_prepare_v2(m_db, statement.data(), static_cast<int>(statement.size()), &prepared, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(prepared);
        return Statement();
    }
    return Statement(prepared);
}

std::optional<std::string> Connection::single(std::string_view statement) {
    Statement query = prepare(statement);
    // No row and a failure both give nullopt, while a NULL value gives an empty string.
    if (query.step() != Statement::Step::row) return std::nullopt;
    return query.text(0);
}

void Connection::setBusyTimeout(std::chrono::milliseconds timeout) {
    const auto ms = timeout.count();
    // SQLite takes an int, so longer waits are capped at its maximum instead of wrapping. Zero or
    // less turns waiting off.
    sqlite3_busy_timeout(m_db,
                         ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(ms));
}

std::string Connection::lastError() const {
    return sqlite3_errmsg(m_db);
}

std::int64_t Connection::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db);
}

std::int64_t Connection::changes() const {
    return sqlite3_changes64(m_db);
}

// ---- Transaction ----------------------------------------------------------------------------------

Transaction::Transaction(Connection& connection) : m_connection(connection) {
    // Fails when another connection keeps the write lock past the busy timeout, or when this
    // connection is already in a transaction. m_open then stays false, and neither commit nor the
    // destructor touches the database.
    m_open = m_connection.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (m_open) m_connection.execute("ROLLBACK");
}

bool Transaction::commit() {
    if (!m_open) return false;
    // m_open stays true after a failed COMMIT, so the caller may try again, or else the destructor
    // rolls back.
    if (!m_connection.execute("COMMIT")) return false;
    m_open = false;
    return true;
}

}  // namespace velquin::sqlite
