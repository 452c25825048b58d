/*
 * Runs MySQL statements over one client-library handle per connection. open() sets the options,
 * signs in and wraps the handle in a DatabaseConnection only once that has worked. execute() sends
 * plain text, while select() prepares a statement, binds its parameters as strings and copies the
 * rows out as text. Both store and release their result before returning, because the protocol
 * accepts a new command only after the previous result has been consumed.
 */
#include "platform/Database.h"

#include <mysql.h>

#include <mutex>

#include "platform/DatabasePlugins.h"

namespace velquin {

namespace {

// Closing a statement also drops a result it still holds, so the early returns in select() leave
// nothing pending on the connection.
struct StatementCloser {
    void operator()(MYSQL_STMT* statement) const { mysql_stmt_close(statement); }
};
using Statement = std::unique_ptr<MYSQL_STMT, StatementCloser>;

struct ResultFreer {
    void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};

// mysql_options reads a time-out through a pointer to unsigned int, so the chrono count must be
// converted and stored in such a variable first.
unsigned int seconds(std::chrono::seconds s) {
    return static_cast<unsigned int>(s.count());
}

}  // namespace

// Compares byte for byte, so case matters, and the first of several equal names wins: with columns
// id, name, id, asking for "id" gives 0.
std::optional<std::size_t> QueryResult::columnIndex(std::string_view name) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == name) return i;
    }
    return std::nullopt;
}

// Owns the handle from mysql_init on, so a failed sign-in in open() closes it too.
struct DatabaseConnection::Impl {
    MYSQL* mysql = nullptr;
    ~Impl() {
        if (mysql) mysql_close(mysql);
    }
};

DatabaseConnection::DatabaseConnection(Key, std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
DatabaseConnection::~DatabaseConnection() = default;

std::unique_ptr<DatabaseConnection> DatabaseConnection::open(const DatabaseAccount& account) {
    // The library's global set-up is not thread-safe; run it once, whoever connects first.
    static std::once_flag initialised;
    std::call_once(initialised, [] { mysql_library_init(0, nullptr, nullptr); });

    auto impl = std::make_unique<Impl>();
    impl->mysql = mysql_init(nullptr);
    if (!impl->mysql) return nullptr;
    MYSQL* mysql = impl->mysql;

    const unsigned int connectTimeout = seconds(account.connectTimeout);
    const unsigned int readWriteTimeout = seconds(account.readWriteTimeout);
    const unsigned int protocol = MYSQL_PROTOCOL_TCP;  // the port is given: never fall back to a local socket
    const unsigned int localInfile = 0;                // a server must not be able to ask for our files
    // The options have to be set before mysql_real_connect, which applies them while it connects.
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &readWriteTimeout);
    mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &readWriteTimeout);
    mysql_options(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "gbk");
    // Accounts of ed25519 and caching_sha2_password need a plugin the library loads at sign-in.
    static const std::optional<std::string> pluginFolder = databasePluginFolder();
    if (pluginFolder) mysql_options(mysql, MYSQL_PLUGIN_DIR, pluginFolder->c_str());

    // An empty database name is passed as null, which signs in without selecting a default
    // database.
    if (!mysql_real_connect(mysql, account.host.c_str(), account.user.c_str(), account.password.c_str(),
                            account.database.empty() ? nullptr : account.database.c_str(),
                            static_cast<unsigned int>(account.port), nullptr, 0)) {
        return nullptr;
    }
    return std::make_unique<DatabaseConnection>(Key{}, std::move(impl));
}

bool DatabaseConnection::execute(std::string_view statement) {
    if (mysql_real_query(m_impl->mysql, statement.data(), statement.size()) != 0) return false;
    // A statement that unexpectedly yields rows must not leave them pending on the connection.
    if (MYSQL_RES* result = mysql_store_result(m_impl->mysql)) mysql_free_result(result);
    // mysql_store_result gives null both for a statement without rows and for a failure; the error
    // number tells the two apart.
    return mysql_errno(m_impl->mysql) == 0;
}

std::optional<QueryResult> DatabaseConnection::select(std::string_view statement,
                                                      const std::vector<std::string>& params) {
    Statement st(mysql_stmt_init(m_impl->mysql));
    if (!st || mysql_stmt_prepare(st.get(), statement.data(), statement.size()) != 0) return std::nullopt;
    // mysql_stmt_bind_param reads one entry per placeholder without knowing the array's size, so
    // two placeholders with one parameter would read past the end of the array.
    if (mysql_stmt_param_count(st.get()) != params.size()) return std::nullopt;

    std::vector<MYSQL_BIND> in(params.size());
    // The binds hold pointers into this vector and into params, so neither may be resized or freed
    // until the statement has run.
    std::vector<unsigned long> inLengths(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        inLengths[i] = params[i].size();
        in[i].buffer_type = MYSQL_TYPE_STRING;
        in[i].buffer = const_cast<char*>(params[i].data());
        in[i].buffer_length = inLengths[i];
        in[i].length = &inLengths[i];
    }
    if (!params.empty() && mysql_stmt_bind_param(st.get(), in.data()) != 0) return std::nullopt;
    if (mysql_stmt_execute(st.get()) != 0) return std::nullopt;

    QueryResult result;
    std::unique_ptr<MYSQL_RES, ResultFreer> meta(mysql_stmt_result_metadata(st.get()));
    // An UPDATE, for example, has no result metadata; it gives an empty QueryResult, not nullopt.
    if (!meta) return result;
    const unsigned int count = mysql_num_fields(meta.get());
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
    for (unsigned int i = 0; i < count; ++i) result.columns.emplace_back(fields[i].name, fields[i].name_length);

    // Brings all rows over to the client, so the connection has no unread rows while they are
    // fetched below.
    if (mysql_stmt_store_result(st.get()) != 0) return std::nullopt;

    // Every column comes back as text. Buffers of size zero make each fetch report the lengths; the
    // values are then read column by column into buffers of the right size.
    std::vector<MYSQL_BIND> out(count);
    std::vector<unsigned long> lengths(count);
    std::vector<my_bool> isNull(count);
    std::vector<my_bool> truncated(count);
    for (unsigned int i = 0; i < count; ++i) {
        out[i].buffer_type = MYSQL_TYPE_STRING;
        out[i].length = &lengths[i];
        out[i].is_null = &isNull[i];
        out[i].error = &truncated[i];
    }
    if (count > 0 && mysql_stmt_bind_result(st.get(), out.data()) != 0) return std::nullopt;

    for (;;) {
        const int rc = mysql_stmt_fetch(st.get());
        if (rc == MYSQL_NO_DATA) break;
        // Truncation is the normal case here, since the bound buffers have no room for any text.
        if (rc != 0 && rc != MYSQL_DATA_TRUNCATED) return std::nullopt;
        // Each cell starts as nullopt, so skipping a NULL column below leaves the right value.
        auto& row = result.rows.emplace_back(count);
        for (unsigned int i = 0; i < count; ++i) {
            if (isNull[i]) continue;
            // For the text "abc" the fetch has set the length to 3, so a 3-byte string is made
            // here and filled by the second read. An empty text needs no read, yet is still stored
            // as an empty string, which keeps it distinct from NULL.
            std::string value(lengths[i], '\0');
            if (!value.empty()) {
                MYSQL_BIND column{};
                unsigned long got = 0;
                column.buffer_type = MYSQL_TYPE_STRING;
                column.buffer = value.data();
                column.buffer_length = value.size();
                column.length = &got;
                if (mysql_stmt_fetch_column(st.get(), &column, i, 0) != 0) return std::nullopt;
            }
            row[i] = std::move(value);
        }
    }
    mysql_stmt_free_result(st.get());
    return result;
}

}  // namespace velquin
