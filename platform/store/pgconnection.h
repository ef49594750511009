// A connection to the PostgreSQL server of a team store. Every statement takes its values as bound
// parameters, never as SQL text; failures are told apart by what the user can do about them: the
// connection was lost (the next statement connects again), the server's rights refused the statement, or
// someone else's transaction got in the way.
#pragma once

#include "platform/store/storeerror.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace horalux::store::pg {

enum class PgFailure { ConnectionLost, RightsRefused, Conflict, Other };

class PgError : public StoreError {
  public:
    PgError(PgFailure kind, std::string sqlState, const std::string& message);
    PgFailure kind() const { return m_kind; }
    // The server's five-character SQLSTATE code; empty when the failure never reached the server.
    const std::string& sqlState() const { return m_sqlState; }

  private:
    PgFailure m_kind;
    std::string m_sqlState;
};

// A statement's value in text form; none is SQL NULL.
using PgValue = std::optional<std::string>;

class PgResult {
  public:
    explicit PgResult(pg_result* result);
    int rows() const;
    bool isNull(int row, int column) const;
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    std::optional<std::int64_t> optionalInteger(int row, int column) const;
    // Rows an INSERT, UPDATE or DELETE touched.
    std::int64_t affected() const;

  private:
    struct Clear {
        void operator()(pg_result* result) const;
    };
    std::unique_ptr<pg_result, Clear> m_result;
};

class PgConnection {
  public:
    // Connects to the server an address names (a libpq URI or key=value text, without a password).
    explicit PgConnection(std::string address);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs one statement; its SQL is prepared once per connection and reused.
    PgResult run(std::string_view sql, const std::vector<PgValue>& parameters = {});
    // Runs one statement and hands its rows over one at a time as the server sends them, so that a large
    // answer is never held whole; each result handed over holds one row. The connection is busy until the
    // last row: `row` must not run statements of its own.
    void runEachRow(std::string_view sql, const std::vector<PgValue>& parameters,
                    const std::function<void(const PgResult&)>& row);
    // Runs statements that take no values (schema scripts): several may be separated by semicolons.
    void script(std::string_view sql);

    // A transaction; statements run inside it until commit() or rollback(). A lost connection ends it.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // An identifier (a role's name) quoted by libpq for the statements that cannot take it as a value.
    std::string quoteIdentifier(std::string_view name);

    // The role the server knows this connection as.
    std::string currentRole();
    const std::string& address() const { return m_address; }

  private:
    void connect();
    // The name of the statement prepared for `sql` on this connection, preparing it the first time.
    const std::string& prepared(std::string_view sql, std::size_t parameterCount);
    // Connects again when the server dropped the connection since the last statement; inside a
    // transaction that is a failure, since the transaction's work is gone with it.
    void ensureConnected();
    PgResult checked(pg_result* result);
    [[noreturn]] void failConnection(const std::string& what);

    std::string m_address;
    pg_conn* m_connection = nullptr;
    std::unordered_map<std::string, std::string> m_prepared;  // SQL text -> statement name
    bool m_inTransaction = false;
    bool m_lost = false;  // a statement failed for the connection: the next one connects again
};

// A transaction that rolls back unless committed (by an exception leaving its scope, for instance).
class PgTransaction {
  public:
    explicit PgTransaction(PgConnection& connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;
    void commit();

  private:
    PgConnection& m_connection;
    bool m_done = false;
};

}  // namespace horalux::store::pg
