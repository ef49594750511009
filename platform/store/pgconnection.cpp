/*
 * Wraps libpq for the team store: a connection prepares each distinct SQL text once under a
 * generated name and runs it with text parameters, and checked() turns every failed result into a
 * PgError classified by SQLSTATE. A failure of the connection marks it lost and ends any
 * transaction. The next statement outside a transaction then connects again through
 * ensureConnected(), which also forgets the prepared names of the old session. PgResult owns a
 * libpq result and frees it with PQclear. PgTransaction begins in its constructor and rolls back
 * in its destructor unless committed.
 */
#include "platform/store/pgconnection.h"

#include "platform/store/teamstoreaddress.h"

#include <libpq-fe.h>

#include <exception>

#include <charconv>

namespace horalux::store::pg {

namespace {

// The values as libpq takes them: text, or null for SQL NULL.
std::vector<const char*> valuePointers(const std::vector<PgValue>& parameters) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const PgValue& value : parameters) {
        // The pointers point into the caller's strings, so they stay valid only while `parameters`
        // lives; each caller uses them within the same call.
        values.push_back(value ? value->c_str() : nullptr);
    }
    return values;
}

// libpq's own messages run over several lines (the second guessing at causes); the first says it.
std::string firstLine(std::string text) {
    // With no newline find gives npos and substr keeps the whole text; "could not connect\nIs the
    // server running?" becomes "could not connect".
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// What a failed statement means for the user: rights and conflicts are answers of the server; the
// connection classes (and the server shutting down) mean it is no longer there.
// A failure libpq itself reports (no SQLSTATE) is one of talking to the server: the server closed the
// connection, or a write to it failed, which libpq does not always mark as a bad connection at once.
PgFailure failureOf(const std::string& sqlState, bool connectionBad) {
    // The rfind at position 0 is a prefix test: "08006" is in class 08 and counts as a lost
    // connection, as does an empty state.
    if (connectionBad || sqlState.empty() || sqlState.rfind("08", 0) == 0 || sqlState == "57P01" ||
        sqlState == "57P02" || sqlState == "57P03") {
        return PgFailure::ConnectionLost;
    }
    if (sqlState == "42501") {
        return PgFailure::RightsRefused;
    }
    if (sqlState == "40001" || sqlState == "40P01") {
        return PgFailure::Conflict;
    }
    return PgFailure::Other;
}

// Installed as the notice processor so that server notices, such as the warning a skipped ANALYZE
// gives, are not printed.
void ignoreNotice(void*, const char*) {}

}  // namespace

PgError::PgError(PgFailure kind, std::string sqlState, const std::string& message)
    : StoreError(message), m_kind(kind), m_sqlState(std::move(sqlState)) {}

void PgResult::Clear::operator()(pg_result* result) const {
    PQclear(result);
}

PgResult::PgResult(pg_result* result) : m_result(result) {}

int PgResult::rows() const {
    return PQntuples(m_result.get());
}

bool PgResult::isNull(int row, int column) const {
    return PQgetisnull(m_result.get(), row, column) != 0;
}

std::string PgResult::text(int row, int column) const {
    // The length comes from PQgetlength, so the text is not cut at an embedded zero byte.
    return std::string(PQgetvalue(m_result.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

std::int64_t PgResult::integer(int row, int column) const {
    const std::string value = text(row, column);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole text must parse: "12x" leaves end short and "" fails. A NULL field reads as empty
    // text and throws here, which is why optionalInteger tests for NULL first.
    if (error != std::errc() || end != value.data() + value.size()) {
        throw PgError(PgFailure::Other, {},
                      "the team store answered \"" + value + "\" where a whole number belongs");
    }
    return number;
}

std::optional<std::int64_t> PgResult::optionalInteger(int row, int column) const {
    if (isNull(row, column)) {
        return std::nullopt;
    }
    return integer(row, column);
}

std::int64_t PgResult::affected() const {
    const char* count = PQcmdTuples(m_result.get());
    // Commands that report no count give an empty string, which reads as 0.
    return count && *count ? std::stoll(count) : 0;
}

PgConnection::PgConnection(std::string address) : m_address(std::move(address)) {
    checkTeamStoreAddress(m_address);
    connect();
}

PgConnection::~PgConnection() {
    if (m_connection) {
        PQfinish(m_connection);
    }
}

void PgConnection::connect() {
    // The address comes last: what it says about timeouts and names wins over these defaults.
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "horalux", m_address.c_str(), nullptr};
    if (m_connection) {
        PQfinish(m_connection);
    }
    // Prepared statements live in a server session, so a new connection must prepare them again;
    // names restart at horalux_1.
    m_prepared.clear();
    m_lost = false;
    // The final 1 lets libpq expand the dbname value as a full connection string or URI.
    m_connection = PQconnectdbParams(keywords, values, 1);
    if (!m_connection || PQstatus(m_connection) != CONNECTION_OK) {
        const std::string why = m_connection ? firstLine(PQerrorMessage(m_connection)) : "out of memory";
        // A constructor that throws runs no destructor: the failed connection is let go here.
        PQfinish(m_connection);
        m_connection = nullptr;
        throw PgError(PgFailure::ConnectionLost, {}, "the team store could not be reached: " + why);
    }
    PQsetNoticeProcessor(m_connection, ignoreNotice, nullptr);
}

void PgConnection::ensureConnected() {
    if (!m_lost && PQstatus(m_connection) == CONNECTION_OK) {
        return;
    }
    // Connecting again here would run the rest of the work outside the transaction that was begun.
    // failConnection clears m_inTransaction, so the call after this one connects again.
    if (m_inTransaction) {
        failConnection("the connection to the team store was lost; the change in progress was not saved");
    }
    connect();
}

void PgConnection::failConnection(const std::string& what) {
    m_inTransaction = false;
    m_lost = true;
    throw PgError(PgFailure::ConnectionLost, {}, what);
}

PgResult PgConnection::checked(pg_result* raw) {
    // Wrapped first so that the result is freed even when this method throws.
    PgResult result(raw);
    // A null result, when libpq could not build one or a send failed, counts as fatal; its message
    // then comes from PQerrorMessage.
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return result;
    }
    const bool connectionBad = PQstatus(m_connection) != CONNECTION_OK;
    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = raw ? PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const std::string message = primary ? primary : firstLine(PQerrorMessage(m_connection));
    const PgFailure kind = failureOf(state ? state : "", connectionBad);
    if (kind == PgFailure::ConnectionLost) {
        failConnection("the connection to the team store was lost: " + message);
    }
    throw PgError(kind, state ? state : "", message);
}

const std::string& PgConnection::prepared(std::string_view sql, std::size_t parameterCount) {
    const std::string key(sql);
    auto found = m_prepared.find(key);
    if (found == m_prepared.end()) {
        // Each new SQL text takes the next number, so the first is horalux_1 and the second
        // horalux_2. Entries are only added within a session, so names never repeat.
        const std::string name = "horalux_" + std::to_string(m_prepared.size() + 1);
        checked(
            PQprepare(m_connection, name.c_str(), key.c_str(), static_cast<int>(parameterCount), nullptr));
        // Recorded only after the prepare succeeded, so a failed one is prepared again next time.
        found = m_prepared.emplace(key, name).first;
    }
    return found->second;
}

PgResult PgConnection::run(std::string_view sql, const std::vector<PgValue>& parameters) {
    ensureConnected();
    const std::string& name = prepared(sql, parameters.size());
    const std::vector<const char*> values = valuePointers(parameters);
    // Null lengths and formats send every value as text; format 0 asks for text results.
    return checked(PQexecPrepared(m_connection, name.c_str(), static_cast<int>(values.size()), values.data(),
                                  nullptr, nullptr, 0));
}

void PgConnection::runEachRow(std::string_view sql, const std::vector<PgValue>& parameters,
                              const std::function<void(const PgResult&)>& row) {
    ensureConnected();
    const std::string& name = prepared(sql, parameters.size());
    const std::vector<const char*> values = valuePointers(parameters);
    if (PQsendQueryPrepared(m_connection, name.c_str(), static_cast<int>(values.size()), values.data(),
                            nullptr, nullptr, 0) == 0) {
        // A send that failed throws with libpq's message, classified by the connection's state.
        checked(nullptr);
    }
    // Single-row mode has to be chosen right after the send, before the first PQgetResult.
    PQsetSingleRowMode(m_connection);
    // Every result is taken, after a failure too, so that the connection is free for the next statement.
    std::exception_ptr failure;
    while (pg_result* raw = PQgetResult(m_connection)) {
        if (failure) {
            PQclear(raw);
            continue;
        }
        try {
            if (PQresultStatus(raw) == PGRES_SINGLE_TUPLE) {
                // The PgResult frees the row when `row` returns, so the callback must not keep it.
                row(PgResult(raw));
            } else {
                checked(raw);  // the end of the rows, or the statement's failure
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void PgConnection::script(std::string_view sql) {
    ensureConnected();
    // PQexec runs without parameters, which allows several statements separated by semicolons
    // where a prepared statement takes only one.
    checked(PQexec(m_connection, std::string(sql).c_str()));
}

void PgConnection::begin() {
    ensureConnected();
    checked(PQexec(m_connection, "BEGIN"));
    // Set only once BEGIN succeeded; checked() throws before this line otherwise.
    m_inTransaction = true;
}

void PgConnection::commit() {
    if (m_lost || PQstatus(m_connection) != CONNECTION_OK) {
        failConnection("the connection to the team store was lost; the change in progress was not saved");
    }
    // Cleared before COMMIT runs, so a COMMIT that fails still leaves the connection marked as out
    // of a transaction.
    m_inTransaction = false;
    checked(PQexec(m_connection, "COMMIT"));
}

void PgConnection::rollback() {
    const bool wasInTransaction = m_inTransaction;
    m_inTransaction = false;
    // Rolling back never throws, since destructors call it: the result is freed without being
    // checked, and nothing is sent when no transaction is open or the connection is gone.
    if (wasInTransaction && !m_lost && PQstatus(m_connection) == CONNECTION_OK) {
        PQclear(PQexec(m_connection, "ROLLBACK"));
    }
}

std::string PgConnection::quoteIdentifier(std::string_view name) {
    ensureConnected();
    // Quoting needs a live connection because libpq escapes by the connection's encoding; the
    // returned memory must go back through PQfreemem.
    char* quoted = PQescapeIdentifier(m_connection, name.data(), name.size());
    if (!quoted) {
        throw PgError(PgFailure::Other, {}, "the name \"" + std::string(name) + "\" cannot be quoted");
    }
    std::string result(quoted);
    PQfreemem(quoted);
    return result;
}

std::string PgConnection::currentRole() {
    return run("SELECT current_user").text(0, 0);
}

PgTransaction::PgTransaction(PgConnection& connection) : m_connection(connection) {
    // If begin throws, this object is never constructed and its destructor never runs, so nothing
    // is rolled back.
    m_connection.begin();
}

PgTransaction::~PgTransaction() {
    if (!m_done) {
        m_connection.rollback();
    }
}

void PgTransaction::commit() {
    // Marked done before committing, so a failed commit is not followed by a second rollback from
    // the destructor.
    m_done = true;
    m_connection.commit();
}

}  // namespace horalux::store::pg
