// The database engine as the report engine and the wizard use it: connections to existing SQLite files,
// statements with bound values, forward-only results read by field name or by position, transactions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace horalux::host {

// Prepared queries kept for reuse: a report runs the same statement once per group with new values.
struct StatementCache;

// A failing open, statement or step; what() carries the engine's own message.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One column value: null, integer, floating point or text.
using DbValue = std::variant<std::monostate, std::int64_t, double, std::string>;

bool isNull(const DbValue& value);
// Text form of a value: integers in decimal, reals in shortest round-trip form, null as "".
std::string toText(const DbValue& value);
// Numeric form: text is parsed as a number where it is one, null and other text give 0.
double toNumber(const DbValue& value);

// A forward-only result. The first row (if any) is current right after the statement ran.
class Recordset {
  public:
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();

    bool eof() const { return m_eof; }
    void moveNext();
    void close();

    int fieldCount() const;
    std::string fieldName(int index) const;
    // The current row's column by 0-based index or by name (names compare without regard to case).
    DbValue field(int index) const;
    DbValue field(std::string_view name) const;
    int fieldIndex(std::string_view name) const;  // -1 when the result has no such column

  private:
    friend class Connection;
    Recordset(sqlite3_stmt* statement, sqlite3* db, std::weak_ptr<StatementCache> cache, std::string sql);
    void step();

    sqlite3_stmt* m_statement = nullptr;
    sqlite3* m_db = nullptr;
    std::weak_ptr<StatementCache> m_cache;
    std::string m_sql;
    bool m_eof = true;
};

// A statement prepared once and run many times with new values (bulk inserts).
class Statement {
  public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();
    // Binds the values, runs the statement to its end and resets it; returns the rows it changed.
    std::int64_t execute(const std::vector<DbValue>& parameters);

    // The same value by value, for a run that repeats many times and need not build a list of values for
    // each: bind every position (1-based) anew, then run(). A text is read in place, so it must stay as it
    // is until run() returns; run() drops every binding, whether it succeeds or not.
    void bindNull(int position);
    void bindInteger(int position, std::int64_t value);
    void bindReal(int position, double value);
    void bindText(int position, std::string_view text);
    std::int64_t run();

  private:
    friend class Connection;
    Statement(sqlite3_stmt* statement, sqlite3* db) : m_statement(statement), m_db(db) {}
    void checkOpen() const;
    void checkBound(int rc);
    sqlite3_stmt* m_statement = nullptr;
    sqlite3* m_db = nullptr;
};

// An open database file. Opening never creates the file: a missing file is an error.
class Connection {
  public:
    static Connection open(const std::filesystem::path& file);
    // Makes a new empty database file (installation only); fails when the file exists.
    static Connection create(const std::filesystem::path& file);

    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    ~Connection();

    Recordset query(std::string_view sql, const std::vector<DbValue>& parameters = {});
    // Runs a data-changing statement; returns the number of rows it changed.
    std::int64_t execute(std::string_view sql, const std::vector<DbValue>& parameters = {});
    // Valid while the connection is open.
    Statement prepareStatement(std::string_view sql);
    // Runs a script of several statements without parameters (schema scripts).
    void executeScript(const std::string& script);
    std::int64_t lastInsertId() const;

    void begin();
    void commit();
    void rollback();

    void close();
    bool isOpen() const { return m_db != nullptr; }

  private:
    explicit Connection(sqlite3* db);
    // `reuse` takes a kept statement of the same text when there is one (queries only).
    sqlite3_stmt* prepare(std::string_view sql, const std::vector<DbValue>& parameters, bool reuse);

    sqlite3* m_db = nullptr;
    std::shared_ptr<StatementCache> m_cache;
};

// Commits on commit(); rolls back when left without it (an exception, an early return).
class Transaction {
  public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Connection& m_connection;
    bool m_done = false;
};

}  // namespace horalux::host
