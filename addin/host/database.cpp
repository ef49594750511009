// SQLite behind the database wrapper: every value is bound, never spliced into statement text.
#include "addin/host/database.h"

#include <sqlite3.h>

#include <strings.h>
#include <charconv>
#include <type_traits>
#include <unordered_map>

namespace horalux::host {

namespace {

// Takes the connection's latest error text, so it is called straight after the failing call. With
// no handle, as when opening fails before one exists, the message is only `what`. It always throws
// DatabaseError.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    std::string message(what);
    if (db != nullptr) {
        message += ": ";
        message += sqlite3_errmsg(db);
    }
    throw DatabaseError(message);
}

// Picks the SQLite binding for the value's alternative. Text is bound with SQLITE_TRANSIENT, so
// SQLite keeps its own copy. This matters because a statement built by prepare may be returned to
// the cache and outlive the caller's parameter vector.
void bindValue(sqlite3* db, sqlite3_stmt* statement, int position, const DbValue& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        rc = sqlite3_bind_null(statement, position);
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(statement, position, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(statement, position, *d);
    } else {
        const std::string& s = std::get<std::string>(value);
        rc = sqlite3_bind_text(statement, position, s.data(), static_cast<int>(s.size()),
                               SQLITE_TRANSIENT);
    }
    // A failed bind throws here. prepare then finalises the statement rather than leaving it half
    // bound.
    if (rc != SQLITE_OK) {
        fail(db, "cannot bind a statement value");
    }
}

}  // namespace

// Holds idle prepared statements for reuse, keyed by their exact SQL text. It is a multimap
// because two open Recordsets with the same text each hold their own statement, and both may be
// given back. The Connection owns it through a shared_ptr and each Recordset holds only a
// weak_ptr. After the connection closes, a Recordset therefore finalises its statement instead of
// returning it.
struct StatementCache {
    static constexpr std::size_t kMaxIdle = 32;
    std::unordered_multimap<std::string, sqlite3_stmt*> idle;

    // Removes and returns one idle statement whose text matches exactly. Otherwise it returns
    // nullptr, and prepare compiles a fresh one.
    sqlite3_stmt* take(std::string_view sql) {
        const auto found = idle.find(std::string(sql));
        if (found == idle.end()) {
            return nullptr;
        }
        sqlite3_stmt* statement = found->second;
        idle.erase(found);
        return statement;
    }
    void give(const std::string& sql, sqlite3_stmt* statement) {
        // Reset and cleared before storing, so the next taker starts at the first row with every
        // parameter unbound.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        // At most kMaxIdle (32) statements wait. The 33rd one given back is finalised instead of
        // kept.
        if (idle.size() >= kMaxIdle) {
            sqlite3_finalize(statement);
            return;
        }
        idle.emplace(sql, statement);
    }
    // Finalises only idle statements; any still held by an open Recordset are not in `idle` and
    // stay with that Recordset.
    void clear() {
        for (auto& [sql, statement] : idle) {
            sqlite3_finalize(statement);
        }
        idle.clear();
    }
};

bool isNull(const DbValue& value) {
    return std::holds_alternative<std::monostate>(value);
}

// An empty value gives an empty string. A double is written in the shortest form that reads back
// to the same value, so 0.1 gives "0.1".
std::string toText(const DbValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return std::string(buffer, result.ptr);
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return *s;
    }
    return {};
}

// Text is read with from_chars, which stops at the first character that is not part of a number.
// "12abc" gives 12, while "abc" or " 12" (leading blank) gives 0. An empty value also gives 0.
double toNumber(const DbValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        double parsed = 0.0;
        const auto result = std::from_chars(s->data(), s->data() + s->size(), parsed);
        return result.ec == std::errc() ? parsed : 0.0;
    }
    return 0.0;
}

// ---- Recordset

Recordset::Recordset(sqlite3_stmt* statement, sqlite3* db, std::weak_ptr<StatementCache> cache,
                     std::string sql)
    : m_statement(statement), m_db(db), m_cache(std::move(cache)), m_sql(std::move(sql)) {
    // Steps to the first row at once, so eof() already tells whether the query has any rows. The
    // destructor does not run when a constructor throws, so the statement is closed here before
    // the error goes on.
    try {
        step();
    } catch (...) {
        close();
        throw;
    }
}

Recordset::Recordset(Recordset&& other) noexcept
    : m_statement(other.m_statement),
      m_db(other.m_db),
      m_cache(std::move(other.m_cache)),
      m_sql(std::move(other.m_sql)),
      m_eof(other.m_eof) {
    // Only one Recordset may close a statement. The moved-from one is left closed and at its end.
    other.m_statement = nullptr;
    other.m_eof = true;
}

Recordset& Recordset::operator=(Recordset&& other) noexcept {
    if (this != &other) {
        // The current statement is returned or finalised before this one takes over the other's.
        close();
        m_statement = other.m_statement;
        m_db = other.m_db;
        m_eof = other.m_eof;
        m_cache = std::move(other.m_cache);
        m_sql = std::move(other.m_sql);
        other.m_statement = nullptr;
        other.m_eof = true;
    }
    return *this;
}

Recordset::~Recordset() {
    close();
}

void Recordset::close() {
    if (m_statement != nullptr) {
        // Returned to the cache only when the cache is alive and the SQL is known. execute passes
        // neither, so its statements are always finalised. Afterwards the recordset reports eof.
        if (auto cache = m_cache.lock(); cache && !m_sql.empty()) {
            cache->give(m_sql, m_statement);
        } else {
            sqlite3_finalize(m_statement);
        }
        m_statement = nullptr;
    }
    m_eof = true;
}

void Recordset::step() {
    const int rc = sqlite3_step(m_statement);
    // SQLITE_ROW means a current row. SQLITE_DONE means the end. Any other code also marks the end
    // and then throws with the engine's message.
    if (rc == SQLITE_ROW) {
        m_eof = false;
        return;
    }
    m_eof = true;
    if (rc != SQLITE_DONE) {
        fail(m_db, "statement failed");
    }
}

void Recordset::moveNext() {
    // Stepping a closed recordset or one already at its end is refused.
    if (m_statement == nullptr || m_eof) {
        throw DatabaseError("no current row");
    }
    step();
}

int Recordset::fieldCount() const {
    return m_statement == nullptr ? 0 : sqlite3_column_count(m_statement);
}

std::string Recordset::fieldName(int index) const {
    if (index < 0 || index >= fieldCount()) {
        throw DatabaseError("no field at index " + std::to_string(index));
    }
    const char* name = sqlite3_column_name(m_statement, index);
    return name == nullptr ? std::string() : std::string(name);
}

// Compares names without regard to ASCII case and only when lengths match, so "ID" finds a column
// named "id". With duplicate column names, the first one wins. It returns -1 when no column
// matches.
int Recordset::fieldIndex(std::string_view name) const {
    const int count = fieldCount();
    for (int i = 0; i < count; ++i) {
        const char* candidate = sqlite3_column_name(m_statement, i);
        if (candidate != nullptr && std::string_view(candidate).size() == name.size() &&
            strncasecmp(candidate, name.data(), name.size()) == 0) {
            return i;
        }
    }
    return -1;
}

DbValue Recordset::field(int index) const {
    if (m_eof) {
        throw DatabaseError("no current row");
    }
    if (index < 0 || index >= fieldCount()) {
        throw DatabaseError("no field at index " + std::to_string(index));
    }
    // The value follows the type stored in this row, not the column's declared type. A BLOB comes
    // back as a string of its bytes, and SQL NULL comes back as an empty value.
    switch (sqlite3_column_type(m_statement, index)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(m_statement, index));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, index);
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The text pointer is taken before the byte count, and the string is built from that
            // count. Embedded zero bytes therefore survive, and a null pointer (an empty value)
            // gives "".
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
            const int bytes = sqlite3_column_bytes(m_statement, index);
            return std::string(text == nullptr ? "" : text, static_cast<std::size_t>(bytes));
        }
        default:
            return std::monostate{};
    }
}

DbValue Recordset::field(std::string_view name) const {
    const int index = fieldIndex(name);
    if (index < 0) {
        throw DatabaseError("no field named " + std::string(name));
    }
    return field(index);
}

// ---- Connection

Connection Connection::open(const std::filesystem::path& file) {
    // Opens read-write without SQLITE_OPEN_CREATE, so a missing file fails rather than being
    // created. A handle may come back even when opening fails; it is closed after its message is
    // read.
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = "cannot open database " + file.string();
        if (db != nullptr) {
            message += ": ";
            message += sqlite3_errmsg(db);
            sqlite3_close(db);
        }
        throw DatabaseError(message);
    }
    // A locked database is retried for up to 5000 ms before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    Connection connection(db);
    // A file that is not a database only shows itself at the first read.
    connection.query("SELECT count(*) FROM sqlite_master");
    return connection;
}

Connection Connection::create(const std::filesystem::path& file) {
    std::error_code ec;
    // Refuses any existing file. If checking fails, `ec` is set and exists answers false, so
    // creation is attempted.
    if (std::filesystem::exists(file, ec)) {
        throw DatabaseError("database " + file.string() + " exists already");
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = "cannot create database " + file.string();
        if (db != nullptr) {
            message += ": ";
            message += sqlite3_errmsg(db);
            sqlite3_close(db);
        }
        throw DatabaseError(message);
    }
    return Connection(db);
}

// Each connection has its own statement cache.
Connection::Connection(sqlite3* db) : m_db(db), m_cache(std::make_shared<StatementCache>()) {}

Connection::Connection(Connection&& other) noexcept : m_db(other.m_db), m_cache(std::move(other.m_cache)) {
    other.m_db = nullptr;
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        close();
        m_db = other.m_db;
        m_cache = std::move(other.m_cache);
        other.m_db = nullptr;
    }
    return *this;
}

Connection::~Connection() {
    close();
}

void Connection::close() {
    if (m_cache) {
        // The cache is cleared and released first. Statements held by open Recordsets are then
        // finalised by those Recordsets, because their weak_ptrs no longer lock.
        m_cache->clear();
        m_cache.reset();
    }
    if (m_db != nullptr) {
        // Results still open are finalised by close_v2 once their owners let go.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

sqlite3_stmt* Connection::prepare(std::string_view sql, const std::vector<DbValue>& parameters, bool reuse) {
    if (m_db == nullptr) {
        throw DatabaseError("database is not open");
    }
    // With `reuse`, a cached statement for the same text is tried first. It comes back reset and
    // unbound.
    sqlite3_stmt* statement = reuse && m_cache ? m_cache->take(sql) : nullptr;
    if (statement == nullptr && sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement,
                                                   nullptr) != SQLITE_OK) {
        fail(m_db, "cannot prepare statement");
    }
    // Text that is empty or holds only comments compiles to no statement. Only the first statement
    // in the text is compiled.
    if (statement == nullptr) {
        throw DatabaseError("empty statement");
    }
    if (sqlite3_bind_parameter_count(statement) != static_cast<int>(parameters.size())) {
        sqlite3_finalize(statement);
        throw DatabaseError("statement expects " + std::to_string(sqlite3_bind_parameter_count(statement)) +
                            " values, got " + std::to_string(parameters.size()));
    }
    // A statement taken from the cache is finalised on a binding failure too, so it never returns
    // to the cache half bound.
    try {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            bindValue(m_db, statement, static_cast<int>(i + 1), parameters[i]);
        }
    } catch (...) {
        sqlite3_finalize(statement);
        throw;
    }
    return statement;
}

Recordset Connection::query(std::string_view sql, const std::vector<DbValue>& parameters) {
    sqlite3_stmt* statement = prepare(sql, parameters, true);
    // Query statements are kept, and the SQL is copied into the Recordset so that closing it can
    // return the statement under the same key.
    return Recordset(statement, m_db, m_cache, std::string(sql));
}

std::int64_t Connection::execute(std::string_view sql, const std::vector<DbValue>& parameters) {
    // Data-changing statements are not kept: schema changes would make a kept one stale.
    Recordset result(prepare(sql, parameters, false), m_db, {}, {});
    // Steps through every row so the statement runs to completion.
    while (!result.eof()) {
        result.moveNext();
    }
    // Counts rows changed by the most recent INSERT, UPDATE or DELETE on this connection. After a
    // statement of another kind, such as BEGIN, the earlier count is returned unchanged.
    return sqlite3_changes64(m_db);
}

void Connection::executeScript(const std::string& script) {
    if (m_db == nullptr) {
        throw DatabaseError("database is not open");
    }
    char* error = nullptr;
    // Runs every statement in the script, with no parameters. The error text SQLite allocates is
    // copied before it is freed.
    if (sqlite3_exec(m_db, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error == nullptr ? "script failed" : error;
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

// The rowid of the most recent successful insert on this connection, or 0 when the connection is
// closed.
std::int64_t Connection::lastInsertId() const {
    return m_db == nullptr ? 0 : sqlite3_last_insert_rowid(m_db);
}

// Transaction control goes through execute, so these statements are never cached.
void Connection::begin() {
    execute("BEGIN");
}
void Connection::commit() {
    execute("COMMIT");
}
void Connection::rollback() {
    execute("ROLLBACK");
}

// Always compiles a fresh statement, outside the cache. The Statement owns it and finalises it.
Statement Connection::prepareStatement(std::string_view sql) {
    if (m_db == nullptr) {
        throw DatabaseError("database is not open");
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        fail(m_db, "cannot prepare statement");
    }
    if (statement == nullptr) {
        throw DatabaseError("empty statement");
    }
    return Statement(statement, m_db);
}

// ---- Statement

Statement::Statement(Statement&& other) noexcept : m_statement(other.m_statement), m_db(other.m_db) {
    // Finalising a null statement does nothing, so the moved-from object's destructor is harmless.
    other.m_statement = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held until now is finalised before this object takes over the other's.
        sqlite3_finalize(m_statement);
        m_statement = other.m_statement;
        m_db = other.m_db;
        other.m_statement = nullptr;
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(m_statement);
}

void Statement::checkOpen() const {
    if (m_statement == nullptr) {
        throw DatabaseError("statement is closed");
    }
}

// A binding that fails leaves none of the run's others behind, pointing at texts that will not last.
void Statement::checkBound(int rc) {
    if (rc != SQLITE_OK) {
        sqlite3_clear_bindings(m_statement);
        fail(m_db, "cannot bind a statement value");
    }
}

void Statement::bindNull(int position) {
    checkOpen();
    checkBound(sqlite3_bind_null(m_statement, position));
}

// Positions count from 1, as in the SQL text.
void Statement::bindInteger(int position, std::int64_t value) {
    checkOpen();
    checkBound(sqlite3_bind_int64(m_statement, position, value));
}

void Statement::bindReal(int position, double value) {
    checkOpen();
    checkBound(sqlite3_bind_double(m_statement, position, value));
}

void Statement::bindText(int position, std::string_view text) {
    checkOpen();
    // SQLITE_STATIC means SQLite reads the caller's text in place. The text must stay alive until
    // run clears the bindings.
    checkBound(
        sqlite3_bind_text(m_statement, position, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
}

std::int64_t Statement::run() {
    checkOpen();
    // The bindings are dropped before returning so that none points at the caller's texts afterwards.
    struct Unbind {
        sqlite3_stmt* statement;
        ~Unbind() {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    };
    int rc = SQLITE_DONE;
    {
        const Unbind unbind{m_statement};
        // Any rows are read and dropped until the statement finishes. Only SQLITE_DONE counts as
        // success.
        rc = sqlite3_step(m_statement);
        while (rc == SQLITE_ROW) {
            rc = sqlite3_step(m_statement);
        }
    }
    if (rc != SQLITE_DONE) {
        fail(m_db, "statement failed");
    }
    return sqlite3_changes64(m_db);
}

std::int64_t Statement::execute(const std::vector<DbValue>& parameters) {
    checkOpen();
    // The value count must equal the statement's parameter count exactly. Two "?" with three
    // values is refused before anything is bound.
    if (sqlite3_bind_parameter_count(m_statement) != static_cast<int>(parameters.size())) {
        throw DatabaseError("statement expects " + std::to_string(sqlite3_bind_parameter_count(m_statement)) +
                            " values, got " + std::to_string(parameters.size()));
    }
    // Every value is bound anew for each run, so the last run's need not be cleared first; the texts are
    // read in place, as the caller's values outlive the run.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int position = static_cast<int>(i + 1);
        std::visit(
            [this, position](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    bindNull(position);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    bindInteger(position, value);
                } else if constexpr (std::is_same_v<T, double>) {
                    bindReal(position, value);
                } else {
                    bindText(position, value);
                }
            },
            parameters[i]);
    }
    return run();
}

// ---- Transaction

Transaction::Transaction(Connection& connection) : m_connection(connection) {
    // BEGIN runs in the constructor. If it throws, no Transaction exists and nothing is rolled
    // back.
    m_connection.begin();
}

Transaction::~Transaction() {
    // Without a successful commit, leaving scope rolls back. This covers an exception as much as a
    // forgotten commit.
    if (!m_done) {
        try {
            m_connection.rollback();
        } catch (const DatabaseError&) {
            // The engine rolls back by itself after some failures; nothing is left to undo then.
        }
    }
}

void Transaction::commit() {
    // m_done is set only after COMMIT succeeds, so a failing commit is still rolled back by the
    // destructor.
    m_connection.commit();
    m_done = true;
}

}  // namespace horalux::host
