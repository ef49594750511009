// PostgreSQL side of a team store. Values travel as bound parameters in text form; user fields of an item
// travel as three parallel arrays, so that a save is one statement for the item and one for its fields.
#include "platform/store/pgstorecore.h"

#include "addin/items/itemschema.h"
#include "platform/store/storeerror.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <random>
#include <unordered_map>

namespace horalux::store::detail {
namespace {

using pg::PgError;
using pg::PgFailure;
using pg::PgResult;
using pg::PgValue;

constexpr const char* kFormat = "horalux-team-store";
constexpr int kSchemaVersion = 1;

// The counter of a folder is bumped by the server in the writer's transaction, once per transaction: a
// row updated again and again in one transaction grows a chain of versions that each later update walks.
// The trigger runs as the store's owner, so people who may not change folders still count their writes.
constexpr const char* kSchema = R"sql(
CREATE TABLE meta(key text PRIMARY KEY, value text NOT NULL);
CREATE TABLE folders(
    id bigserial PRIMARY KEY,
    parent bigint REFERENCES folders(id) ON DELETE CASCADE,
    name text NOT NULL,
    position integer NOT NULL,
    web_view_url text NOT NULL DEFAULT '',
    web_view_on boolean NOT NULL DEFAULT false);
CREATE INDEX folders_parent ON folders(parent, position);
CREATE TABLE folder_marks(folder bigint PRIMARY KEY, mark bigint NOT NULL, xact bigint);
CREATE TABLE items(
    id bigserial PRIMARY KEY,
    folder bigint NOT NULL REFERENCES folders(id) ON DELETE CASCADE,
    message_class text NOT NULL DEFAULT '',
    start bigint,
    duration integer NOT NULL DEFAULT 0,
    subject text NOT NULL DEFAULT '',
    mileage text NOT NULL DEFAULT '',
    role text NOT NULL DEFAULT '',
    date_completed bigint,
    created bigint NOT NULL,
    modified bigint NOT NULL,
    row_version bigint NOT NULL DEFAULT 1,
    employee text NOT NULL DEFAULT '');
CREATE INDEX items_folder ON items(folder, id);
CREATE INDEX items_start ON items(folder, start);
-- A field carries its item's class and employee, so that the rules on rows read it without looking its
-- item up row by row; the rule on adding fields keeps the copies equal to the item's.
CREATE TABLE properties(
    item bigint NOT NULL REFERENCES items(id) ON DELETE CASCADE,
    message_class text NOT NULL,
    employee text NOT NULL,
    name text NOT NULL,
    type smallint NOT NULL,
    value text);
CREATE UNIQUE INDEX properties_name ON properties(item, lower(name));
CREATE TABLE personal_classes(message_class text PRIMARY KEY);
CREATE TABLE team_grants(
    member name PRIMARY KEY,
    employee text NOT NULL DEFAULT '',
    reporter boolean NOT NULL DEFAULT false);

CREATE FUNCTION horalux_bump(folder_id bigint) RETURNS void LANGUAGE plpgsql SECURITY DEFINER
    SET search_path FROM CURRENT AS $$
BEGIN
    UPDATE folder_marks SET mark = mark + 1, xact = txid_current()
        WHERE folder = folder_id AND xact IS DISTINCT FROM txid_current();
    IF NOT FOUND AND NOT EXISTS (SELECT 1 FROM folder_marks WHERE folder = folder_id) THEN
        INSERT INTO folder_marks VALUES (folder_id, 1, txid_current()) ON CONFLICT (folder) DO NOTHING;
    END IF;
END $$;
CREATE FUNCTION horalux_item_written() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
    SET search_path FROM CURRENT AS $$
BEGIN
    IF TG_OP <> 'INSERT' THEN
        PERFORM horalux_bump(OLD.folder);
    END IF;
    IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND NEW.folder <> OLD.folder) THEN
        PERFORM horalux_bump(NEW.folder);
    END IF;
    RETURN NULL;
END $$;
CREATE TRIGGER items_written AFTER INSERT OR UPDATE OR DELETE ON items
    FOR EACH ROW EXECUTE FUNCTION horalux_item_written();
CREATE FUNCTION horalux_folder_written() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
    SET search_path FROM CURRENT AS $$
BEGIN
    PERFORM horalux_bump(NEW.id);
    RETURN NULL;
END $$;
CREATE TRIGGER folders_written AFTER INSERT OR UPDATE ON folders
    FOR EACH ROW EXECUTE FUNCTION horalux_folder_written();

REVOKE ALL ON FUNCTION horalux_bump(bigint) FROM PUBLIC;
)sql";

// Rights: time entries and expenses ("personal" classes) belong to the employee in their `employee` column; a
// role bound to that employee reads and writes them, a reporter reads everything, and everything else is read
// by all and written by the owner alone (the owner is not subject to the policies).
// The rules on rows are written out in each policy rather than called as functions: the planner then looks
// the grant up once per query (the subqueries do not depend on the row) instead of once per row. Items and
// their fields name the item's class and employee alike, so one text serves both tables.
constexpr const char* kMayRead =
    "(message_class NOT IN (SELECT c.message_class FROM personal_classes c) "
    "OR EXISTS (SELECT 1 FROM team_grants g WHERE g.member = current_user AND g.reporter) "
    "OR lower(employee) = (SELECT lower(g.employee) FROM team_grants g "
    "WHERE g.member = current_user AND NOT g.reporter AND g.employee <> ''))";
constexpr const char* kMayWrite =
    "(message_class IN (SELECT c.message_class FROM personal_classes c) "
    "AND lower(employee) = (SELECT lower(g.employee) FROM team_grants g "
    "WHERE g.member = current_user AND NOT g.reporter AND g.employee <> ''))";

std::string rulesOnRows() {
    const std::string read = kMayRead;
    const std::string write = kMayWrite;
    // A field added copies its item's class and employee, or the rules would read a forged copy.
    const std::string sameAsItem = "(" + write +
                                   " AND EXISTS (SELECT 1 FROM items i WHERE i.id = item "
                                   "AND i.message_class = properties.message_class "
                                   "AND i.employee = properties.employee))";
    const std::pair<const char*, std::string> policies[] = {
        {"items_read ON items FOR SELECT USING ", read},
        {"items_add ON items FOR INSERT WITH CHECK ", write},
        {"items_change ON items FOR UPDATE USING ", write + " WITH CHECK " + write},
        {"items_remove ON items FOR DELETE USING ", write},
        {"properties_read ON properties FOR SELECT USING ", read},
        {"properties_add ON properties FOR INSERT WITH CHECK ", sameAsItem},
        {"properties_remove ON properties FOR DELETE USING ", write},
    };
    std::string sql =
        "ALTER TABLE items ENABLE ROW LEVEL SECURITY; ALTER TABLE properties ENABLE ROW LEVEL SECURITY;";
    for (const auto& [head, rule] : policies) {
        sql += std::string("CREATE POLICY ") + head + rule + ";";
    }
    return sql;
}

constexpr const char* kItemColumns =
    "i.id, i.message_class, i.start, i.duration, i.subject, i.mileage, i.role, i.date_completed, "
    "i.row_version, p.name, p.type, p.value";

// Items saved in one transaction beyond which the tables' statistics are refreshed at its commit.
constexpr std::int64_t kAnalyzeAfterSaves = 1000;

// The order of a file store's user fields: by name with ASCII letters folded, as SQLite's NOCASE has it.
bool byCaseBlindName(const PropertyRecord& a, const PropertyRecord& b) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::lexicographical_compare(
        a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [&fold](char x, char y) {
            return static_cast<unsigned char>(fold(x)) < static_cast<unsigned char>(fold(y));
        });
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string number(std::int64_t value) {
    return std::to_string(value);
}

PgValue optionalNumber(std::optional<std::int64_t> value) {
    if (!value) {
        return std::nullopt;
    }
    return number(*value);
}

// Shortest text that reads back as the same double.
std::string shortest(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

PgValue propertyText(const host::PropertyValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* amount = std::get_if<double>(&value)) {
        return shortest(*amount);
    }
    if (const auto* yes = std::get_if<bool>(&value)) {
        return std::string(*yes ? "1" : "0");
    }
    if (const auto* date = std::get_if<base::DateTime>(&value)) {
        return number(date->time_since_epoch().count());
    }
    return std::nullopt;
}

host::PropertyValue propertyValue(const PgResult& rows, int row, int column, host::PropertyType type) {
    if (rows.isNull(row, column)) {
        return std::monostate{};
    }
    const std::string text = rows.text(row, column);
    switch (type) {
        case host::PropertyType::Text:
            return text;
        case host::PropertyType::Number: {
            double value = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            return value;
        }
        case host::PropertyType::YesNo:
            return text == "1";
        case host::PropertyType::Date:
            return base::DateTime{std::chrono::seconds{rows.integer(row, column)}};
    }
    return std::monostate{};
}

// One element of a PostgreSQL array literal: quoted, with quotes and backslashes escaped.
void appendElement(std::string& array, const PgValue& value) {
    if (array.size() > 1) {
        array += ',';
    }
    if (!value) {
        array += "NULL";
        return;
    }
    array += '"';
    for (const char c : *value) {
        if (c == '"' || c == '\\') {
            array += '\\';
        }
        array += c;
    }
    array += '"';
}

// The employee a time entry or an expense belongs to, which the server's rights read.
std::string employeeOf(const ItemRecord& record) {
    const PropertyRecord* employee = record.findProperty(items::kEmployeeField);
    if (employee == nullptr) {
        return {};
    }
    const auto* text = std::get_if<std::string>(&employee->value);
    return text != nullptr ? *text : std::string();
}

std::string itemNoun(const std::string& messageClass) {
    const auto kind = items::kindOfMessageClass(messageClass);
    return kind ? "this " + base::foldCase(items::kindDef(*kind).singular) : std::string("this item");
}

std::vector<PgValue> builtIns(const ItemRecord& record) {
    return {record.messageClass,
            optionalNumber(record.start),
            number(record.duration),
            record.subject,
            record.mileage,
            record.role,
            optionalNumber(record.dateCompleted),
            employeeOf(record)};
}

}  // namespace

PgStoreCore::PgStoreCore(const std::string& address, StoreOptions options)
    : m_connection(address), m_options(std::move(options)) {}

PgStoreCore::~PgStoreCore() {
    if (m_depth > 0) {
        m_connection.rollback();
    }
}

void PgStoreCore::refuse(const PgError& error, const std::string& what) const {
    if (error.kind() != PgFailure::RightsRefused) {
        throw error;
    }
    throw StoreError(location() + ": you are not allowed to change " + what);
}

std::shared_ptr<PgStoreCore> PgStoreCore::create(const std::string& address, std::string_view rootName,
                                                 StoreOptions options) {
    if (rootName.empty()) {
        throw StoreError(address + ": a store needs a root folder name");
    }
    std::shared_ptr<PgStoreCore> core(new PgStoreCore(address, std::move(options)));
    pg::PgConnection& connection = core->m_connection;
    const PgResult existing = connection.run(
        "SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema() "
        "AND tablename IN ('meta', 'folders', 'items', 'properties')");
    if (existing.integer(0, 0) > 0) {
        throw StoreError(address + ": the database already holds a store (or tables of its names)");
    }
    std::random_device random;
    char id[17];
    std::snprintf(id, sizeof id, "%08x%08x", random(), random());
    core->m_storeId = id;
    core->begin();
    try {
        // The functions that run with the owner's rights resolve names in the store's own schema alone
        // (temporary tables last), so that no one else's table of the same name can stand in.
        const std::string schema = connection.run("SELECT current_schema()").text(0, 0);
        connection.script("SET LOCAL search_path TO " + connection.quoteIdentifier(schema) + ", pg_temp");
        connection.script(kSchema);
        connection.script(rulesOnRows());
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"format", kFormat},
                                         {"schema_version", number(kSchemaVersion)},
                                         {"store_id", id}}) {
            connection.run("INSERT INTO meta(key, value) VALUES ($1, $2)", {key, value});
        }
        for (const auto kind : {items::ItemKind::TimeEntry, items::ItemKind::Expense}) {
            connection.run("INSERT INTO personal_classes(message_class) VALUES ($1)",
                           {std::string(items::messageClassOf(kind))});
        }
        connection.run("INSERT INTO folders(parent, name, position) VALUES (NULL, $1, 1)",
                       {std::string(rootName)});
        core->commit();
    } catch (...) {
        core->rollback();
        throw;
    }
    return core;
}

std::shared_ptr<PgStoreCore> PgStoreCore::open(const std::string& address, StoreOptions options) {
    std::shared_ptr<PgStoreCore> core(new PgStoreCore(address, std::move(options)));
    pg::PgConnection& connection = core->m_connection;
    const bool hasMeta =
        connection.run("SELECT to_regclass('meta') IS NOT NULL AND to_regclass('items') IS NOT NULL")
            .text(0, 0) == "t";
    std::string format;
    if (hasMeta) {
        const PgResult rows =
            connection.run("SELECT key, value FROM meta WHERE key IN ('format', 'store_id')");
        for (int row = 0; row < rows.rows(); ++row) {
            (rows.text(row, 0) == "format" ? format : core->m_storeId) = rows.text(row, 1);
        }
    }
    if (format != kFormat) {
        throw StoreError(address + ": the database holds no Horalux team store");
    }
    return core;
}

void PgStoreCore::begin() {
    if (m_depth == 0) {
        m_connection.begin();
    } else {
        m_connection.script("SAVEPOINT level" + number(m_depth));
    }
    ++m_depth;
}

void PgStoreCore::commit() {
    if (m_depth == 0) {
        return;
    }
    if (m_depth == 1) {
        m_connection.commit();
        const bool large = m_savedInTransaction >= kAnalyzeAfterSaves;
        m_savedInTransaction = 0;
        if (large) {
            // Only the tables' owner may (the server skips it for anyone else with a warning), and the
            // work is already kept: a failure here only leaves the planner to autovacuum.
            try {
                m_connection.script("ANALYZE items, properties");
            } catch (const StoreError&) {
            }
        }
    } else {
        m_connection.script("RELEASE level" + number(m_depth - 1));
    }
    --m_depth;
}

void PgStoreCore::rollback() {
    if (m_depth == 0) {
        return;
    }
    --m_depth;
    if (m_depth == 0) {
        m_savedInTransaction = 0;
    }
    // A lost connection took the transaction with it: there is nothing left to undo on the server.
    if (m_connection.inTransaction()) {
        if (m_depth == 0) {
            m_connection.rollback();
        } else {
            try {
                const std::string level = "level" + number(m_depth);
                m_connection.script("ROLLBACK TO " + level + "; RELEASE " + level);
            } catch (const StoreError&) {
                // Undoing never fails the caller; the outer transaction's end reports the fault.
            }
        }
    }
    // Caches took the rolled-back writes in place; read them again.
    m_caches.clear();
}

std::int64_t PgStoreCore::changeMark() {
    return m_connection.run("SELECT coalesce(sum(mark), 0)::bigint FROM folder_marks").integer(0, 0);
}

std::int64_t PgStoreCore::rootFolderId() {
    const PgResult rows = m_connection.run("SELECT id FROM folders WHERE parent IS NULL ORDER BY id LIMIT 1");
    if (rows.rows() == 0) {
        throw StoreError(location() + ": the store has no root folder");
    }
    return rows.integer(0, 0);
}

namespace {

FolderRecord folderRecord(const PgResult& rows, int row) {
    return {rows.integer(row, 0), rows.optionalInteger(row, 1), rows.text(row, 2), rows.text(row, 3),
            rows.text(row, 4) == "t"};
}

}  // namespace

FolderRecord PgStoreCore::folder(std::int64_t id) {
    const PgResult rows = m_connection.run(
        "SELECT id, parent, name, web_view_url, web_view_on FROM folders WHERE id = $1", {number(id)});
    if (rows.rows() == 0) {
        throw StoreError(location() + ": the folder no longer exists");
    }
    return folderRecord(rows, 0);
}

std::vector<FolderRecord> PgStoreCore::subfolders(std::int64_t parent) {
    const PgResult rows = m_connection.run(
        "SELECT id, parent, name, web_view_url, web_view_on FROM folders WHERE parent = $1 "
        "ORDER BY position, id",
        {number(parent)});
    std::vector<FolderRecord> result;
    result.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row) {
        result.push_back(folderRecord(rows, row));
    }
    return result;
}

std::int64_t PgStoreCore::addFolder(std::int64_t parent, std::string_view name) {
    if (name.empty() || name.find('\\') != std::string_view::npos) {
        throw StoreError(location() + ": a folder name must be non-empty and cannot contain \"\\\"");
    }
    begin();
    try {
        for (const auto& existing : subfolders(parent)) {
            if (sameName(existing.name, name)) {
                throw StoreError(location() + ": a folder named \"" + std::string(name) +
                                 "\" already exists");
            }
        }
        std::int64_t id = 0;
        try {
            id = m_connection
                     .run(
                         "INSERT INTO folders(parent, name, position) VALUES ($1, $2, "
                         "(SELECT coalesce(max(position), 0) + 1 FROM folders WHERE parent = $1)) RETURNING "
                         "id",
                         {number(parent), std::string(name)})
                     .integer(0, 0);
        } catch (const PgError& e) {
            refuse(e, "the folders of the store (adding \"" + std::string(name) + "\")");
        }
        commit();
        return id;
    } catch (...) {
        rollback();
        throw;
    }
}

void PgStoreCore::setWebView(std::int64_t id, std::string_view url, bool on) {
    begin();
    try {
        m_connection.run("UPDATE folders SET web_view_url = $1, web_view_on = $2 WHERE id = $3",
                         {std::string(url), std::string(on ? "true" : "false"), number(id)});
        commit();
    } catch (const PgError& e) {
        rollback();
        if (e.kind() != PgFailure::RightsRefused) {
            throw;
        }
        // Named once the refused statement is undone, so that the folder can be read.
        refuse(e, "the folder \"" + folder(id).name + "\"");
    } catch (...) {
        rollback();
        throw;
    }
}

std::int64_t PgStoreCore::folderMark(std::int64_t folderId) {
    const PgResult rows =
        m_connection.run("SELECT mark FROM folder_marks WHERE folder = $1", {number(folderId)});
    return rows.rows() > 0 ? rows.integer(0, 0) : 0;
}

void PgStoreCore::checkFolder(std::int64_t folderId) {
    if (m_depth > 0) {
        return;
    }
    const auto held = m_caches.find(folderId);
    if (held != m_caches.end() && held->second.mark != folderMark(folderId)) {
        m_caches.erase(held);
    }
}

void PgStoreCore::followOwnWrite(std::int64_t folderId, std::optional<std::int64_t> mark) {
    const auto held = m_caches.find(folderId);
    if (held == m_caches.end()) {
        return;
    }
    if (!mark) {
        mark = folderMark(folderId);
    }
    if (held->second.mark == *mark - 1) {
        held->second.mark = *mark;
    }
}

void PgStoreCore::readItems(std::string_view where, const std::vector<PgValue>& parameters,
                            const std::function<void(ItemRecord&&)>& take) {
    // One row per user field (one for an item without any), the item's columns repeated: a folder is read
    // in one statement. The server orders by item alone, which its indexes give without sorting; each
    // item's few fields are put in the file store's order (by case-blind name) here. The rows come one by
    // one, so that a year's answer is never held whole as text; the items are handed over once all are in,
    // so that `take` may use the store.
    std::vector<ItemRecord> records;
    m_connection.runEachRow(
        "SELECT " + std::string(kItemColumns) +
            " FROM items i LEFT JOIN properties p ON p.item = i.id WHERE " + std::string(where) +
            " ORDER BY i.id",
        parameters, [&records](const PgResult& row) {
            const std::int64_t id = row.integer(0, 0);
            if (records.empty() || records.back().id != id) {
                ItemRecord& record = records.emplace_back();
                record.id = id;
                record.messageClass = row.text(0, 1);
                record.start = row.optionalInteger(0, 2);
                record.duration = static_cast<std::int32_t>(row.integer(0, 3));
                record.subject = row.text(0, 4);
                record.mileage = row.text(0, 5);
                record.role = row.text(0, 6);
                record.dateCompleted = row.optionalInteger(0, 7);
                record.changeCount = row.integer(0, 8);
            }
            if (!row.isNull(0, 9)) {
                const auto type = static_cast<host::PropertyType>(row.integer(0, 10));
                records.back().properties.push_back({row.text(0, 9), type, propertyValue(row, 0, 11, type)});
            }
        });
    for (ItemRecord& record : records) {
        std::sort(record.properties.begin(), record.properties.end(), byCaseBlindName);
        take(std::move(record));
    }
}

bool PgStoreCore::holdsFolder(std::int64_t folderId) {
    checkFolder(folderId);
    return m_caches.contains(folderId);
}

std::shared_ptr<FolderCache> PgStoreCore::folderCache(std::int64_t folderId) {
    checkFolder(folderId);
    Held& held = m_caches[folderId];
    if (!held.cache) {
        // The counter is read first: a write landing between the two reads leaves it behind, so the next
        // question reads the folder again rather than trusting a cache that missed the write.
        held.mark = folderMark(folderId);
        auto fresh = std::make_shared<FolderCache>(folderId);
        try {
            readItems("i.folder = $1", {number(folderId)},
                      [&fresh](ItemRecord&& record) { fresh->append(std::move(record)); });
        } catch (...) {
            m_caches.erase(folderId);
            throw;
        }
        held.cache = std::move(fresh);
    }
    return held.cache;
}

std::shared_ptr<FolderCache> PgStoreCore::periodShell(std::int64_t folderId,
                                                      const std::vector<std::string>& userFields) {
    auto cache = std::make_shared<FolderCache>(folderId);
    // A user field is typed by the first item of the whole folder that carries it, as in a folder read whole.
    for (const std::string& name : userFields) {
        const PgResult rows = m_connection.run(
            "SELECT p.type FROM items i JOIN properties p ON p.item = i.id AND lower(p.name) = lower($2) "
            "WHERE i.folder = $1 ORDER BY i.id LIMIT 1",
            {number(folderId), name});
        if (rows.rows() > 0) {
            cache->typeField(name, static_cast<host::PropertyType>(rows.integer(0, 0)));
        }
    }
    return cache;
}

void PgStoreCore::fillPeriod(FolderCache& cache, std::int64_t from, std::int64_t to) {
    readItems("i.folder = $1 AND i.start BETWEEN $2 AND $3",
              {number(cache.folderId()), number(from), number(to)},
              [&cache](ItemRecord&& record) { cache.append(std::move(record)); });
}

void PgStoreCore::streamPeriod(std::int64_t folderId, std::int64_t from, std::int64_t to,
                               const std::function<void(const ItemRecord&)>& visit) {
    // The whole answer is in hand before the first visit, so the visitor may use the store meanwhile.
    readItems("i.folder = $1 AND i.start BETWEEN $2 AND $3", {number(folderId), number(from), number(to)},
              [&visit](ItemRecord&& record) { visit(record); });
}

bool PgStoreCore::saveItem(std::int64_t folderId, ItemRecord& record, bool onlyIfUnchanged) {
    const std::string now = number(nowSeconds());
    const bool isNew = record.id == 0;
    std::vector<PgValue> values = builtIns(record);
    begin();
    try {
        std::int64_t version = 1;
        std::optional<std::int64_t> mark;
        try {
            if (isNew) {
                values.insert(values.begin(), number(folderId));
                values.push_back(now);
                record.id =
                    m_connection
                        .run(
                            "INSERT INTO items(folder, message_class, start, duration, subject, mileage, "
                            "role, date_completed, employee, created, modified) "
                            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $10) RETURNING id",
                            values)
                        .integer(0, 0);
            } else {
                values.insert(values.end(),
                              {now, number(record.id), number(folderId),
                               std::string(onlyIfUnchanged ? "true" : "false"), number(record.changeCount)});
                const PgResult updated = m_connection.run(
                    "UPDATE items SET message_class = $1, start = $2, duration = $3, subject = $4, mileage = "
                    "$5, "
                    "role = $6, date_completed = $7, employee = $8, modified = $9, row_version = row_version "
                    "+ 1 "
                    "WHERE id = $10 AND folder = $11 AND (NOT $12::boolean OR row_version = $13) "
                    "RETURNING row_version",
                    values);
                if (updated.rows() == 0) {
                    const PgResult stored =
                        m_connection.run("SELECT row_version FROM items WHERE id = $1 AND folder = $2",
                                         {number(record.id), number(folderId)});
                    if (stored.rows() == 0) {
                        throw StoreError(location() + ": the item no longer exists");
                    }
                    if (onlyIfUnchanged && stored.integer(0, 0) != record.changeCount) {
                        rollback();
                        return false;
                    }
                    throw StoreError(location() + ": you are not allowed to change " +
                                     itemNoun(record.messageClass));
                }
                version = updated.integer(0, 0);
                m_connection.run("DELETE FROM properties WHERE item = $1", {number(record.id)});
            }
            if (!record.properties.empty()) {
                std::string names = "{";
                std::string types = "{";
                std::string texts = "{";
                for (const auto& property : record.properties) {
                    appendElement(names, property.name);
                    appendElement(types, number(static_cast<int>(property.type)));
                    appendElement(texts, propertyText(property.value));
                }
                // The folder's counter comes back with the fields: one exchange less while this save holds
                // the counter against other writers of the folder.
                const PgResult counter = m_connection.run(
                    "WITH added AS (INSERT INTO properties(item, message_class, employee, name, type, value) "
                    "SELECT $1, $5, $6, n, t, v FROM unnest($2::text[], $3::smallint[], $4::text[]) AS f(n, "
                    "t, v)) "
                    "SELECT mark FROM folder_marks WHERE folder = $7",
                    {number(record.id), names + "}", types + "}", texts + "}", record.messageClass,
                     employeeOf(record), number(folderId)});
                if (counter.rows() > 0) {
                    mark = counter.integer(0, 0);
                }
            }
        } catch (const PgError& e) {
            refuse(e, itemNoun(record.messageClass));
        }
        followOwnWrite(folderId, mark);
        ++m_savedInTransaction;
        commit();
        record.changeCount = version;
    } catch (...) {
        if (isNew) {
            record.id = 0;
            record.changeCount = 0;
        }
        rollback();
        throw;
    }
    const auto held = m_caches.find(folderId);
    if (held != m_caches.end()) {
        held->second.cache->upsert(record);
    }
    return true;
}

std::optional<ItemRecord> PgStoreCore::readItem(std::int64_t folderId, std::int64_t id) {
    if (holdsFolder(folderId)) {
        if (const ItemRecord* record = m_caches[folderId].cache->find(id)) {
            return *record;
        }
        return std::nullopt;
    }
    std::optional<ItemRecord> found;
    readItems("i.id = $1 AND i.folder = $2", {number(id), number(folderId)},
              [&found](ItemRecord&& record) { found = std::move(record); });
    return found;
}

// A screenful of rows, or a selection of a million, in one statement per few thousand ids rather than one
// round trip per item. The ids go as one array value, bound like any other.
void PgStoreCore::readItemsById(std::int64_t folderId, const std::vector<std::int64_t>& ids,
                                const std::function<void(const ItemRecord*)>& visit) {
    if (holdsFolder(folderId)) {
        StoreBackend::readItemsById(folderId, ids, visit);
        return;
    }
    constexpr std::size_t kIdsAtOnce = 4096;
    std::unordered_map<std::int64_t, ItemRecord> found;
    for (std::size_t begin = 0; begin < ids.size(); begin += kIdsAtOnce) {
        const std::size_t end = std::min(ids.size(), begin + kIdsAtOnce);
        std::string array = "{";
        for (std::size_t i = begin; i < end; ++i) {
            array += (i == begin ? "" : ",") + std::to_string(ids[i]);
        }
        array += "}";
        found.clear();
        readItems("i.id = ANY($1::bigint[]) AND i.folder = $2", {array, number(folderId)},
                  [&found](ItemRecord&& record) { found.emplace(record.id, std::move(record)); });
        for (std::size_t i = begin; i < end; ++i) {
            const auto record = found.find(ids[i]);
            visit(record != found.end() ? &record->second : nullptr);
        }
    }
}

std::optional<std::vector<std::int64_t>> PgStoreCore::orderedIds(std::int64_t folderId,
                                                                 std::string_view sortName, bool descending) {
    // Items without a start come before every date, after them when descending; ties in id order.
    static constexpr struct {
        const char* field;
        const char* ascending;
        const char* descending;
    } kOrders[] = {
        {"Start", "SELECT id FROM items WHERE folder = $1 ORDER BY start ASC NULLS FIRST, id",
         "SELECT id FROM items WHERE folder = $1 ORDER BY start DESC NULLS LAST, id"},
        {"Duration", "SELECT id FROM items WHERE folder = $1 ORDER BY duration, id",
         "SELECT id FROM items WHERE folder = $1 ORDER BY duration DESC, id"},
    };
    for (const auto& order : kOrders) {
        if (!sameName(sortName, order.field)) {
            continue;
        }
        const PgResult rows =
            m_connection.run(descending ? order.descending : order.ascending, {number(folderId)});
        std::vector<std::int64_t> ids;
        ids.reserve(static_cast<std::size_t>(rows.rows()));
        for (int row = 0; row < rows.rows(); ++row) {
            ids.push_back(rows.integer(row, 0));
        }
        return ids;
    }
    return std::nullopt;
}

void PgStoreCore::deleteItem(std::int64_t folderId, std::int64_t id) {
    // The item's kind, for naming it when the server refuses the deletion.
    const auto noun = [&] {
        const PgResult stored = m_connection.run(
            "SELECT message_class FROM items WHERE id = $1 AND folder = $2", {number(id), number(folderId)});
        return itemNoun(stored.rows() > 0 ? stored.text(0, 0) : std::string());
    };
    begin();
    // Refused outright (no right to delete at all), or hidden from the deletion by the rules on rows.
    bool refused = false;
    try {
        bool deleted = false;
        try {
            deleted = m_connection
                          .run("DELETE FROM items WHERE id = $1 AND folder = $2 RETURNING id",
                               {number(id), number(folderId)})
                          .rows() > 0;
        } catch (const PgError& e) {
            if (e.kind() != PgFailure::RightsRefused) {
                throw;
            }
            refused = true;
        }
        if (!refused && !deleted) {
            refused = m_connection.run("SELECT 1 FROM items WHERE id = $1", {number(id)}).rows() > 0;
        }
        if (!refused) {
            followOwnWrite(folderId);
            commit();
        }
    } catch (...) {
        rollback();
        throw;
    }
    if (refused) {
        rollback();
        throw StoreError(location() + ": you are not allowed to change " + noun());
    }
    const auto held = m_caches.find(folderId);
    if (held != m_caches.end()) {
        held->second.cache->remove(id);
    }
}

}  // namespace horalux::store::detail
