// SQLite side of a personal folders file. WAL lets the desktop and the command line read while the other
// writes; the busy timeout makes a writer wait for the other's transaction instead of failing at once.
#include "platform/store/storecore.h"

#include "platform/store/storeerror.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <random>
#include <vector>

namespace horalux::store::detail {
namespace {

constexpr const char* kFormat = "horalux-personal-folders";
// 2: items carry a change counter, so a save can tell that someone else saved the item meanwhile.
constexpr int kSchemaVersion = 2;
constexpr int kBusyTimeoutMs = 10000;

constexpr const char* kSchema = R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE folders(
    id INTEGER PRIMARY KEY,
    parent INTEGER REFERENCES folders(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    position INTEGER NOT NULL,
    web_view_url TEXT NOT NULL DEFAULT '',
    web_view_on INTEGER NOT NULL DEFAULT 0);
CREATE INDEX folders_parent ON folders(parent, position);
CREATE TABLE items(
    id INTEGER PRIMARY KEY,
    folder INTEGER NOT NULL REFERENCES folders(id) ON DELETE CASCADE,
    message_class TEXT NOT NULL DEFAULT '',
    start INTEGER,
    duration INTEGER NOT NULL DEFAULT 0,
    subject TEXT NOT NULL DEFAULT '',
    mileage TEXT NOT NULL DEFAULT '',
    role TEXT NOT NULL DEFAULT '',
    date_completed INTEGER,
    created INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    change_count INTEGER NOT NULL DEFAULT 0);
CREATE INDEX items_folder ON items(folder, id);
CREATE TABLE properties(
    item INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
    name TEXT NOT NULL COLLATE NOCASE,
    type INTEGER NOT NULL,
    value,
    PRIMARY KEY(item, name)) WITHOUT ROWID;
)sql";

// Reads of a period find their items by start, and the items whose start cannot be read at all through a
// small index of their own (on the same columns, so that SQLite never prefers walking the whole folder
// through the first to find them). Made on open too, so that stores made before them gain them; both only
// speed reads up, so a file that cannot take them (read-only) is read without.
constexpr const char* kReadIndexes = R"sql(
CREATE INDEX IF NOT EXISTS items_start ON items(folder, start);
CREATE INDEX IF NOT EXISTS items_unreadable_start ON items(folder, start)
    WHERE typeof(start) NOT IN ('integer', 'null');
)sql";

// An item's id is its EntryID, which other sessions and forms hold on to: it must never name another item
// later. SQLite gives a new row the highest id plus one, which is the id of the newest item again once that
// item is deleted; so the highest id ever deleted is kept, and a new item's id is above both. Made on open
// too, like the read indexes, so that stores made before it gain it.
constexpr const char* kKeepDeletedIds = R"sql(
CREATE TRIGGER IF NOT EXISTS items_deleted_ids AFTER DELETE ON items BEGIN
    INSERT INTO meta(key, value) VALUES ('highest_deleted_item', old.id)
        ON CONFLICT(key) DO UPDATE SET value = max(CAST(value AS INTEGER), CAST(excluded.value AS INTEGER));
END;
)sql";

// The references the tables declare are kept by the store's own writes rather than checked by SQLite: its
// check of every new row's folder and of every field's item cost a sixth of a bulk add, for references the
// writes make right by construction. A new item's folder is looked up once per transaction (folders are
// never removed meanwhile, the transaction holding the write lock), a new folder's parent once, and an
// item's fields are removed with it.
constexpr const char* kReferencesByHand = "PRAGMA foreign_keys=OFF";

// Resets a cached statement when the caller is done with it.
class Use {
  public:
    explicit Use(sqlite3_stmt* statement) : m_statement(statement) {}
    ~Use() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* operator*() const { return m_statement; }

  private:
    sqlite3_stmt* m_statement;
};

// A statement prepared for one use, finalized with it.
class OwnStatement {
  public:
    explicit OwnStatement(sqlite3_stmt* statement) : m_statement(statement) {}
    ~OwnStatement() { sqlite3_finalize(m_statement); }
    OwnStatement(const OwnStatement&) = delete;
    OwnStatement& operator=(const OwnStatement&) = delete;
    sqlite3_stmt* get() const { return m_statement; }

  private:
    sqlite3_stmt* m_statement;
};

// A statement left standing on its row holds one read of the file: reads made meanwhile see the file as it
// was, so a read in two steps (which items, then the items) cannot be split by another process's save. A
// count answers one row whatever the table holds.
constexpr const char* kSnapshotQuery = "SELECT count(*) FROM folders";

class ReadSnapshot {
  public:
    explicit ReadSnapshot(sqlite3_stmt* statement)
        : m_statement(statement), m_held(sqlite3_step(statement) == SQLITE_ROW) {}
    ~ReadSnapshot() { sqlite3_reset(m_statement); }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    bool held() const { return m_held; }

  private:
    sqlite3_stmt* m_statement;
    bool m_held;
};

void bindText(sqlite3_stmt* s, int i, std::string_view text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// For text that outlives the statement's run (a record being saved): SQLite reads it in place instead of
// copying it. The statement's Use clears the binding before the text can go.
void bindKeptText(sqlite3_stmt* s, int i, std::string_view text) {
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void bindOptional(sqlite3_stmt* s, int i, std::optional<std::int64_t> value) {
    if (value) {
        sqlite3_bind_int64(s, i, *value);
    } else {
        sqlite3_bind_null(s, i);
    }
}

// Binds the built-in fields in their column order (message class, start, duration, subject, mileage,
// role, date completed) from parameter `first` on; inserts and updates share it.
void bindBuiltInFields(sqlite3_stmt* s, int first, const ItemRecord& record) {
    bindKeptText(s, first, record.messageClass);
    if (!record.start && record.unreadableStart) {
        bindKeptText(s, first + 1, *record.unreadableStart);
    } else {
        bindOptional(s, first + 1, record.start);
    }
    sqlite3_bind_int(s, first + 2, record.duration);
    bindKeptText(s, first + 3, record.subject);
    bindKeptText(s, first + 4, record.mileage);
    bindKeptText(s, first + 5, record.role);
    bindOptional(s, first + 6, record.dateCompleted);
}

std::string columnText(sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
                           : std::string();
}

// The readers below take a column once as a value and ask the value its type, content and length: each
// sqlite3_column_* call checks the statement and its column again, and an item's read asks some forty
// questions of its rows. Values of the row a statement stands on; the connection is used by one thread.

// Into a string kept from row to row, so that its buffer is reused.
void readText(sqlite3_stmt* s, int i, std::string& into) {
    sqlite3_value* value = sqlite3_column_value(s, i);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (text == nullptr) {
        into.clear();
    } else {
        into.assign(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
    }
}

std::optional<std::int64_t> columnOptional(sqlite3_stmt* s, int i) {
    sqlite3_value* value = sqlite3_column_value(s, i);
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        return std::nullopt;
    }
    return sqlite3_value_int64(value);
}

// A stored start: seconds when it is a whole number; anything else another tool wrote there is kept as its
// text, so that it is neither taken for some date (text reads as 0) nor lost.
void readStart(sqlite3_stmt* s, int i, ItemRecord& record) {
    sqlite3_value* value = sqlite3_column_value(s, i);
    switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            record.start.reset();
            record.unreadableStart.reset();
            return;
        case SQLITE_INTEGER:
            record.start = sqlite3_value_int64(value);
            record.unreadableStart.reset();
            return;
        default:
            record.start.reset();
            readText(s, i, record.unreadableStart.emplace());
            return;
    }
}

// A stored duration as the object model holds it (32 bits). A larger one, or a text another tool wrote,
// is kept out of range rather than cut to some other number, so that readers refuse it instead of
// taking nonsense for minutes.
std::int32_t columnDuration(sqlite3_stmt* s, int i) {
    sqlite3_value* value = sqlite3_column_value(s, i);
    const int type = sqlite3_value_type(value);
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        return kLowest;
    }
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 minutes = sqlite3_value_int64(value);
        return static_cast<std::int32_t>(std::clamp<sqlite3_int64>(minutes, kLowest, kHighest));
    }
    const double minutes = sqlite3_value_double(value);
    if (minutes <= kLowest) {
        return kLowest;
    }
    if (minutes >= kHighest) {
        return kHighest;
    }
    return static_cast<std::int32_t>(sqlite3_value_int64(value));
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void bindPropertyValue(sqlite3_stmt* s, int i, const host::PropertyValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        bindKeptText(s, i, *text);
    } else if (const auto* number = std::get_if<double>(&value)) {
        sqlite3_bind_double(s, i, *number);
    } else if (const auto* yes = std::get_if<bool>(&value)) {
        sqlite3_bind_int(s, i, *yes ? 1 : 0);
    } else if (const auto* date = std::get_if<base::DateTime>(&value)) {
        sqlite3_bind_int64(s, i, date->time_since_epoch().count());
    } else {
        sqlite3_bind_null(s, i);
    }
}

// Into the value the field held for the last item read, so that a text reuses its buffer.
void readPropertyValue(sqlite3_stmt* s, int i, host::PropertyType type, host::PropertyValue& into) {
    sqlite3_value* value = sqlite3_column_value(s, i);
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        into = std::monostate{};
        return;
    }
    switch (type) {
        case host::PropertyType::Text: {
            auto* text = std::get_if<std::string>(&into);
            if (text == nullptr) {
                text = &into.emplace<std::string>();
            }
            const auto* chars = reinterpret_cast<const char*>(sqlite3_value_text(value));
            if (chars == nullptr) {
                text->clear();
            } else {
                text->assign(chars, static_cast<std::size_t>(sqlite3_value_bytes(value)));
            }
            return;
        }
        case host::PropertyType::Number:
            into = sqlite3_value_double(value);
            return;
        case host::PropertyType::YesNo:
            into = sqlite3_value_int(value) != 0;
            return;
        case host::PropertyType::Date:
            into = base::DateTime{std::chrono::seconds{sqlite3_value_int64(value)}};
            return;
    }
    into = std::monostate{};
}

}  // namespace

StoreCore::StoreCore(std::filesystem::path path, StoreOptions options)
    : m_path(std::move(path)), m_options(std::move(options)) {}

StoreCore::~StoreCore() {
    for (auto& [sql, statement] : m_statements) {
        sqlite3_finalize(statement);
    }
    if (m_depth > 0) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(m_db);
}

void StoreCore::fail(const std::string& what) const {
    const char* detail = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
    throw StoreError(m_path.string() + ": " + what + " (" + detail + ")");
}

void StoreCore::exec(const char* sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("cannot update the store");
    }
}

sqlite3_stmt* StoreCore::prepare(std::string_view sql) {
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &prepared, nullptr) != SQLITE_OK) {
        fail("cannot read the store");
    }
    return prepared;
}

sqlite3_stmt* StoreCore::keptStatement(sqlite3_stmt*& slot, std::string_view sql) {
    if (slot == nullptr) {
        slot = statement(sql);
    }
    return slot;
}

sqlite3_stmt* StoreCore::statement(std::string_view sql) {
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        return found->second;
    }
    sqlite3_stmt* prepared = prepare(sql);
    m_statements.emplace(std::string(sql), prepared);
    return prepared;
}

void StoreCore::openFile(bool create) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        fail("cannot open the personal folders file");
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
}

std::shared_ptr<StoreCore> StoreCore::create(const std::filesystem::path& path, std::string_view rootName,
                                             StoreOptions options) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        throw StoreError(path.string() + ": a file of that name already exists");
    }
    if (rootName.empty()) {
        throw StoreError(path.string() + ": a store needs a root folder name");
    }
    std::shared_ptr<StoreCore> core(new StoreCore(path, std::move(options)));
    core->openFile(true);
    core->exec("PRAGMA journal_mode=WAL");
    core->exec("PRAGMA synchronous=NORMAL");
    core->exec(kReferencesByHand);
    std::random_device random;
    char id[17];
    std::snprintf(id, sizeof id, "%08x%08x", random(), random());
    core->m_storeId = id;
    core->begin();
    try {
        core->exec(kSchema);
        core->exec(kReadIndexes);
        core->exec(kKeepDeletedIds);
        {
            Use s(core->statement("INSERT INTO meta(key, value) VALUES (?, ?)"));
            const std::pair<const char*, std::string> rows[] = {
                {"format", kFormat}, {"schema_version", std::to_string(kSchemaVersion)}, {"store_id", id}};
            for (const auto& [key, value] : rows) {
                bindText(*s, 1, key);
                bindText(*s, 2, value);
                if (sqlite3_step(*s) != SQLITE_DONE) {
                    core->fail("cannot create the store");
                }
                sqlite3_reset(*s);
            }
        }
        {
            Use s(core->statement("INSERT INTO folders(parent, name, position) VALUES (NULL, ?, 1)"));
            bindText(*s, 1, rootName);
            if (sqlite3_step(*s) != SQLITE_DONE) {
                core->fail("cannot create the store");
            }
        }
        core->commit();
    } catch (...) {
        core.reset();
        std::filesystem::remove(path, error);
        std::filesystem::remove(path.string() + "-wal", error);
        std::filesystem::remove(path.string() + "-shm", error);
        throw;
    }
    return core;
}

std::shared_ptr<StoreCore> StoreCore::open(const std::filesystem::path& path, StoreOptions options) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw StoreError(path.string() + ": no such personal folders file");
    }
    std::shared_ptr<StoreCore> core(new StoreCore(path, std::move(options)));
    core->openFile(false);
    // Read the marker before anything writes to the file, so a foreign file is left exactly as it was.
    sqlite3_stmt* probe = nullptr;
    std::string format;
    std::string storeId;
    int probeRc = sqlite3_prepare_v2(
        core->m_db, "SELECT key, value FROM meta WHERE key IN ('format', 'store_id')", -1, &probe, nullptr);
    if (probeRc == SQLITE_OK) {
        while ((probeRc = sqlite3_step(probe)) == SQLITE_ROW) {
            (columnText(probe, 0) == "format" ? format : storeId) = columnText(probe, 1);
        }
        if (probeRc != SQLITE_DONE) {
            format.clear();
        }
    }
    sqlite3_finalize(probe);
    const int version = format == kFormat ? core->storeTablesVersion() : 0;
    if (version == 0) {
        core->refuseUnreachable(probeRc);
        throw StoreError(path.string() + ": not a Horalux personal folders file");
    }
    core->m_storeId = storeId;
    core->exec("PRAGMA journal_mode=WAL");
    core->exec("PRAGMA synchronous=NORMAL");
    core->exec(kReferencesByHand);
    if (version < kSchemaVersion) {
        core->upgradeSchema(version);
    }
    sqlite3_exec(core->m_db, kReadIndexes, nullptr, nullptr, nullptr);
    sqlite3_exec(core->m_db, kKeepDeletedIds, nullptr, nullptr, nullptr);
    return core;
}

void StoreCore::refuseUnreachable(int rc) const {
    // A file that could not be read for want of space, rights or a lock says nothing about what it holds;
    // calling it "not a store" would send the user after the wrong fault.
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL:
            throw StoreError(m_path.string() + ": the personal folders file cannot be opened here (" +
                             sqlite3_errstr(rc) +
                             "); check the free space and the rights on the file and on its folder");
        default:
            return;
    }
}

void StoreCore::upgradeSchema(int fromVersion) {
    begin();
    try {
        // Another process may have upgraded the file since it was probed.
        std::string current;
        {
            Use s(statement("SELECT value FROM meta WHERE key = 'schema_version'"));
            if (sqlite3_step(*s) == SQLITE_ROW) {
                current = columnText(*s, 0);
            }
        }
        if (current == std::to_string(fromVersion)) {
            if (fromVersion < 2) {
                exec("ALTER TABLE items ADD COLUMN change_count INTEGER NOT NULL DEFAULT 0");
            }
            Use s(statement("UPDATE meta SET value = ? WHERE key = 'schema_version'"));
            bindText(*s, 1, std::to_string(kSchemaVersion));
            if (sqlite3_step(*s) != SQLITE_DONE) {
                fail("cannot upgrade the store");
            }
        }
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

int StoreCore::storeTablesVersion() {
    // Statements that only compile when every table and column the store reads is there; compiling and
    // reading write nothing, so a file with a copied meta table is refused untouched.
    struct Probe {
        const char* sql;
        int expected;  // SQLITE_ROW: a row must be found; SQLITE_DONE: the statement must merely run
    };
    static_assert(kSchemaVersion == 2, "the probes know every schema version");
    static constexpr Probe kCommon[] = {
        {"SELECT id, parent, name, position, web_view_url, web_view_on FROM folders LIMIT 0", SQLITE_DONE},
        {"SELECT id, folder, message_class, start, duration, subject, mileage, role, date_completed, "
         "created, "
         "modified FROM items LIMIT 0",
         SQLITE_DONE},
        {"SELECT item, name, type, value FROM properties LIMIT 0", SQLITE_DONE},
    };
    static constexpr Probe kVersion1[] = {
        {"SELECT value FROM meta WHERE key = 'schema_version' AND value = '1'", SQLITE_ROW}};
    static constexpr Probe kVersion2[] = {
        {"SELECT value FROM meta WHERE key = 'schema_version' AND value = '2'", SQLITE_ROW},
        {"SELECT change_count FROM items LIMIT 0", SQLITE_DONE}};
    const auto answers = [this](const auto& probes) {
        for (const Probe& probe : probes) {
            sqlite3_stmt* statement = nullptr;
            const bool compiled = sqlite3_prepare_v2(m_db, probe.sql, -1, &statement, nullptr) == SQLITE_OK;
            const bool answered = compiled && sqlite3_step(statement) == probe.expected;
            sqlite3_finalize(statement);
            if (!answered) {
                return false;
            }
        }
        return true;
    };
    if (!answers(kCommon)) {
        return 0;
    }
    return answers(kVersion2) ? 2 : answers(kVersion1) ? 1 : 0;
}

// Transaction steps run as kept statements: a save inside a bulk transaction opens and releases a
// savepoint per item, and parsing those each time cost as much as writing the item.
void StoreCore::step(std::string_view sql) {
    Use s(statement(sql));
    if (sqlite3_step(*s) != SQLITE_DONE) {
        fail("cannot update the store");
    }
}

void StoreCore::begin() {
    if (m_depth == 0) {
        // Another process may have deleted items since this one last wrote.
        m_idsAboveDeleted = false;
        m_folderSeen = 0;
        step("BEGIN IMMEDIATE");
    } else {
        step("SAVEPOINT level" + std::to_string(m_depth));
    }
    ++m_depth;
}

void StoreCore::commit() {
    if (m_depth == 0) {
        return;
    }
    if (m_depth == 1) {
        step("COMMIT");
    } else {
        step("RELEASE level" + std::to_string(m_depth - 1));
    }
    --m_depth;
}

void StoreCore::rollback() {
    if (m_depth == 0) {
        return;
    }
    --m_depth;
    if (m_depth == 0) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const std::string level = "level" + std::to_string(m_depth);
        sqlite3_exec(m_db, ("ROLLBACK TO " + level + "; RELEASE " + level).c_str(), nullptr, nullptr,
                     nullptr);
    }
    // Caches took the rolled-back writes in place; read them again.
    m_caches.clear();
    m_idsAboveDeleted = false;
    m_folderSeen = 0;
}

std::int64_t StoreCore::rootFolderId() {
    Use s(statement("SELECT id FROM folders WHERE parent IS NULL ORDER BY id LIMIT 1"));
    if (sqlite3_step(*s) != SQLITE_ROW) {
        fail("the store has no root folder");
    }
    return sqlite3_column_int64(*s, 0);
}

FolderRecord StoreCore::folder(std::int64_t id) {
    Use s(statement("SELECT id, parent, name, web_view_url, web_view_on FROM folders WHERE id = ?"));
    sqlite3_bind_int64(*s, 1, id);
    if (sqlite3_step(*s) != SQLITE_ROW) {
        throw StoreError(m_path.string() + ": the folder no longer exists");
    }
    return {sqlite3_column_int64(*s, 0), columnOptional(*s, 1), columnText(*s, 2), columnText(*s, 3),
            sqlite3_column_int(*s, 4) != 0};
}

std::vector<FolderRecord> StoreCore::subfolders(std::int64_t parent) {
    Use s(
        statement("SELECT id, parent, name, web_view_url, web_view_on FROM folders WHERE parent = ? ORDER BY "
                  "position, id"));
    sqlite3_bind_int64(*s, 1, parent);
    std::vector<FolderRecord> result;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(*s)) == SQLITE_ROW) {
        result.push_back({sqlite3_column_int64(*s, 0), columnOptional(*s, 1), columnText(*s, 2),
                          columnText(*s, 3), sqlite3_column_int(*s, 4) != 0});
    }
    if (rc != SQLITE_DONE) {
        fail("cannot read the folders");
    }
    return result;
}

std::int64_t StoreCore::addFolder(std::int64_t parent, std::string_view name) {
    if (name.empty() || name.find('\\') != std::string_view::npos) {
        throw StoreError(m_path.string() + ": a folder name must be non-empty and cannot contain \"\\\"");
    }
    begin();
    try {
        if (!folderExists(parent)) {
            throw StoreError(m_path.string() + ": the folder no longer exists");
        }
        for (const auto& existing : subfolders(parent)) {
            if (sameName(existing.name, name)) {
                throw StoreError(m_path.string() + ": a folder named \"" + std::string(name) +
                                 "\" already exists");
            }
        }
        Use s(statement(
            "INSERT INTO folders(parent, name, position) "
            "VALUES (?1, ?2, (SELECT COALESCE(MAX(position), 0) + 1 FROM folders WHERE parent = ?1))"));
        sqlite3_bind_int64(*s, 1, parent);
        bindText(*s, 2, name);
        if (sqlite3_step(*s) != SQLITE_DONE) {
            fail("cannot add the folder");
        }
        const std::int64_t id = sqlite3_last_insert_rowid(m_db);
        commit();
        return id;
    } catch (...) {
        rollback();
        throw;
    }
}

void StoreCore::setWebView(std::int64_t id, std::string_view url, bool on) {
    Use s(statement("UPDATE folders SET web_view_url = ?, web_view_on = ? WHERE id = ?"));
    bindText(*s, 1, url);
    sqlite3_bind_int(*s, 2, on ? 1 : 0);
    sqlite3_bind_int64(*s, 3, id);
    if (sqlite3_step(*s) != SQLITE_DONE) {
        fail("cannot change the folder");
    }
}

std::int64_t StoreCore::changeMark() {
    Use s(statement("PRAGMA data_version"));
    if (sqlite3_step(*s) != SQLITE_ROW) {
        fail("cannot read the store");
    }
    return sqlite3_column_int64(*s, 0);
}

void StoreCore::checkExternalChanges() {
    const std::int64_t version = changeMark();
    if (version != m_dataVersion) {
        m_caches.clear();
        m_dataVersion = version;
    }
}

// Item reads: the whole folder, or a period's items and the folder's items whose start cannot be read.
// Each pairs the items, in id order, with their user fields in the same order, so both are walked once.
struct ItemQuery {
    const char* items;
    const char* properties;
};

namespace {

constexpr ItemQuery kFolderQuery{
    "SELECT id, message_class, start, duration, subject, mileage, role, date_completed, change_count "
    "FROM items WHERE folder = ?1 ORDER BY id",
    // Ordered as the items are walked and as the key stores the fields, so SQLite reads both in index
    // order instead of sorting every field of the folder.
    "SELECT p.item, p.name, p.type, p.value FROM properties p "
    "JOIN items i ON i.id = p.item WHERE i.folder = ?1 ORDER BY i.id, p.name"};

// A folder whose ids lie close together, or any span of ids a read asks for, is walked in key order: the
// items straight from the table (the unary + keeps SQLite from going through the folder's index and seeking
// each row in the table from there, which cost a sixth of a period's read), and their fields straight from
// the fields' key instead of through a join with the items. The caller keeps those it asked for.
constexpr ItemQuery kIdSpanQuery{
    "SELECT id, message_class, start, duration, subject, mileage, role, date_completed, change_count "
    "FROM items WHERE +folder = ?1 AND id BETWEEN ?2 AND ?3 ORDER BY id",
    "SELECT item, name, type, value FROM properties WHERE item BETWEEN ?2 AND ?3 ORDER BY item, name"};

// The items whose start cannot be read are picked by id from their own index: asked for their ids alone,
// SQLite takes that index; asked for whole rows, it would walk the folder instead.
constexpr ItemQuery kPeriodQuery{
    "SELECT id, message_class, start, duration, subject, mileage, role, date_completed, change_count "
    "FROM items WHERE folder = ?1 AND start BETWEEN ?2 AND ?3 AND typeof(start) = 'integer' "
    "UNION ALL "
    "SELECT id, message_class, start, duration, subject, mileage, role, date_completed, change_count "
    "FROM items WHERE id IN ("
    "SELECT id FROM items WHERE folder = ?1 AND typeof(start) NOT IN ('integer', 'null')) ORDER BY 1",
    "SELECT item, name, type, value FROM properties WHERE item IN ("
    "SELECT id FROM items WHERE folder = ?1 AND start BETWEEN ?2 AND ?3 AND typeof(start) = 'integer' "
    "UNION ALL "
    "SELECT id FROM items WHERE folder = ?1 AND typeof(start) NOT IN ('integer', 'null')) "
    "ORDER BY item, name"};

// How many items a period holds and the span of their ids (a row), then the same of the items whose start
// cannot be read (a second row), counted from the indexes alone inside SQLite rather than handing each id
// over. The period's row does not test each start's type, which cost a third of the count: a start stored
// as a fraction within the period is counted in both rows, which only makes the count a little high.
constexpr const char* kPeriodSpanQuery =
    "SELECT count(*), min(id), max(id) FROM items WHERE folder = ?1 AND start BETWEEN ?2 AND ?3 "
    "UNION ALL "
    "SELECT count(*), min(id), max(id) FROM items WHERE folder = ?1 AND typeof(start) NOT IN ('integer', 'null')";

// A span of ids is walked in place of the period's own query while at most this many times as many items
// lie in it as the period holds: the walk in key order is so much cheaper than sorting the period's rows
// that it wins until the period's ids lie far apart (items entered long after their dates).
constexpr std::size_t kSpanWalkFactor = 2;
// Ids looked at to judge how densely a folder fills its span of ids.
constexpr std::uint64_t kSpanProbes = 32;

constexpr const char* kOneItemQuery =
    "SELECT id, message_class, start, duration, subject, mileage, role, date_completed, change_count "
    "FROM items WHERE id = ?2 AND folder = ?1";
constexpr const char* kOneItemPropertiesQuery =
    "SELECT item, name, type, value FROM properties WHERE item = ?2 ORDER BY name";

// Steps a statement whose first column is an item's id to its end, keeping the ids; false when the read
// failed.
bool stepIds(sqlite3_stmt* s, std::vector<std::int64_t>& ids) {
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        ids.push_back(sqlite3_column_int64(s, 0));
    }
    return rc == SQLITE_DONE;
}

// Whether the start of the item the statement stands on lies in from..to, or cannot be read (as a period's
// queries pick their items).
bool startWithin(sqlite3_stmt* s, std::pair<std::int64_t, std::int64_t> period) {
    sqlite3_value* value = sqlite3_column_value(s, 2);
    switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_INTEGER: {
            const std::int64_t start = sqlite3_value_int64(value);
            return start >= period.first && start <= period.second;
        }
        default:
            return true;
    }
}

// The built-in fields of the item the statement stands on (the columns of the queries above).
void readBuiltIns(sqlite3_stmt* s, ItemRecord& record) {
    record.id = sqlite3_column_int64(s, 0);
    readText(s, 1, record.messageClass);
    readStart(s, 2, record);
    record.duration = columnDuration(s, 3);
    readText(s, 4, record.subject);
    readText(s, 5, record.mileage);
    readText(s, 6, record.role);
    record.dateCompleted = columnOptional(s, 7);
    record.changeCount = sqlite3_column_int64(s, 8);
    record.deleted = false;
}

// Walks of a folder that read one built-in field beside the id, in id order, as a span of ids or through
// the folder's index (the columns are the queries' own, never from input).
struct FieldWalk {
    Builtin field;
    const char* span;
    const char* indexed;
};
constexpr FieldWalk kFieldWalks[] = {
    {Builtin::Duration,
     "SELECT id, duration FROM items WHERE +folder = ?1 AND id BETWEEN ?2 AND ?3 ORDER BY id",
     "SELECT id, duration FROM items WHERE folder = ?1 ORDER BY id"},
    {Builtin::Subject,
     "SELECT id, subject FROM items WHERE +folder = ?1 AND id BETWEEN ?2 AND ?3 ORDER BY id",
     "SELECT id, subject FROM items WHERE folder = ?1 ORDER BY id"},
    {Builtin::Mileage,
     "SELECT id, mileage FROM items WHERE +folder = ?1 AND id BETWEEN ?2 AND ?3 ORDER BY id",
     "SELECT id, mileage FROM items WHERE folder = ?1 ORDER BY id"},
    {Builtin::Role, "SELECT id, role FROM items WHERE +folder = ?1 AND id BETWEEN ?2 AND ?3 ORDER BY id",
     "SELECT id, role FROM items WHERE folder = ?1 ORDER BY id"},
    {Builtin::DateCompleted,
     "SELECT id, date_completed FROM items WHERE +folder = ?1 AND id BETWEEN ?2 AND ?3 ORDER BY id",
     "SELECT id, date_completed FROM items WHERE folder = ?1 ORDER BY id"},
    {Builtin::MessageClass,
     "SELECT id, message_class FROM items WHERE +folder = ?1 AND id BETWEEN ?2 AND ?3 ORDER BY id",
     "SELECT id, message_class FROM items WHERE folder = ?1 ORDER BY id"},
};

// The one field a walk read into `record`, as readBuiltIns reads it.
void readField(sqlite3_stmt* s, Builtin field, ItemRecord& record) {
    record.id = sqlite3_column_int64(s, 0);
    switch (field) {
        case Builtin::Duration:
            record.duration = columnDuration(s, 1);
            return;
        case Builtin::Subject:
            readText(s, 1, record.subject);
            return;
        case Builtin::Mileage:
            readText(s, 1, record.mileage);
            return;
        case Builtin::Role:
            readText(s, 1, record.role);
            return;
        case Builtin::DateCompleted:
            record.dateCompleted = columnOptional(s, 1);
            return;
        case Builtin::MessageClass:
            readText(s, 1, record.messageClass);
            return;
        case Builtin::Start:
        case Builtin::None:
            return;
    }
}

}  // namespace

void StoreCore::readItems(const ItemQuery& query, const ItemBounds& bounds,
                          const std::function<void(ItemRecord&)>& take, bool ownStatements,
                          FolderCache* into) {
    OwnStatement ownItems(ownStatements ? prepare(query.items) : nullptr);
    OwnStatement ownProperties(ownStatements ? prepare(query.properties) : nullptr);
    Use items(ownStatements ? ownItems.get() : statement(query.items));
    Use properties(ownStatements ? ownProperties.get() : statement(query.properties));
    for (sqlite3_stmt* s : {*items, *properties}) {
        sqlite3_bind_int64(s, 1, bounds.folderId);
        if (sqlite3_bind_parameter_count(s) >= 3) {
            sqlite3_bind_int64(s, 2, bounds.from);
            sqlite3_bind_int64(s, 3, bounds.to);
        } else if (sqlite3_bind_parameter_count(s) == 2) {
            sqlite3_bind_int64(s, 2, bounds.from);
        }
    }
    int propertyRc = sqlite3_step(*properties);
    int rc = SQLITE_ROW;
    const std::vector<std::int64_t>* only = bounds.only;
    auto nextWanted = only != nullptr ? only->begin() : std::vector<std::int64_t>::const_iterator{};
    // One record is refilled row after row: a reader that keeps it moves it away (and the next row starts
    // afresh), one that only looks at it lets each row reuse the buffers of the last.
    ItemRecord record;
    std::size_t lastFieldCount = 0;
    while ((rc = sqlite3_step(*items)) == SQLITE_ROW) {
        if (only != nullptr) {
            // Both in id order: an item not asked for is passed over, and its fields with the next one's.
            const std::int64_t id = sqlite3_column_int64(*items, 0);
            while (nextWanted != only->end() && *nextWanted < id) {
                ++nextWanted;
            }
            if (nextWanted == only->end() || *nextWanted != id) {
                continue;
            }
        }
        if (bounds.startWithin && !startWithin(*items, *bounds.startWithin)) {
            continue;
        }
        ItemRecord& target = into != nullptr ? into->appendSlot() : record;
        readBuiltIns(*items, target);
        auto& fields = target.properties;
        if (fields.capacity() == 0) {
            fields.reserve(lastFieldCount);
        }
        std::size_t count = 0;
        std::int64_t owner = 0;
        while (propertyRc == SQLITE_ROW && (owner = sqlite3_column_int64(*properties, 0)) <= target.id) {
            if (owner == target.id) {
                if (count == fields.size()) {
                    fields.emplace_back();
                }
                PropertyRecord& field = fields[count++];
                field.type = static_cast<host::PropertyType>(sqlite3_column_int(*properties, 2));
                readText(*properties, 1, field.name);
                readPropertyValue(*properties, 3, field.type, field.value);
            }
            propertyRc = sqlite3_step(*properties);
        }
        fields.resize(count);
        lastFieldCount = count;
        if (into != nullptr) {
            into->appended();
        } else {
            take(record);
        }
    }
    if (rc != SQLITE_DONE || (propertyRc != SQLITE_ROW && propertyRc != SQLITE_DONE)) {
        fail("cannot read the items");
    }
}

void StoreCore::loadFolder(FolderCache& cache) {
    const ReadSnapshot snapshot(statement(kSnapshotQuery));
    if (!snapshot.held()) {
        fail("cannot read the items");
    }
    const FolderSpan span = folderSpan(cache.folderId());
    if (span.expected == 0) {
        return;
    }
    cache.reserve(span.expected);
    // Read straight into the cache's records: a folder is read whole or the cache is dropped.
    readItems(span.walk ? kIdSpanQuery : kFolderQuery, span.bounds, {}, false, &cache);
}

StoreCore::FolderSpan StoreCore::folderSpan(std::int64_t folderId) {
    // The folder's lowest and highest ids are two seeks in its index; counting its items would walk all of
    // that index, which cost a tenth of reading the folder. How densely the folder fills its span of ids
    // is judged from the items found at a few evenly spaced ids instead: a wrong guess costs time, never
    // an item, since either read answers the same.
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    {
        Use s(
            statement("SELECT (SELECT min(id) FROM items WHERE folder = ?1), "
                      "(SELECT max(id) FROM items WHERE folder = ?1)"));
        sqlite3_bind_int64(*s, 1, folderId);
        if (sqlite3_step(*s) != SQLITE_ROW) {
            fail("cannot read the items");
        }
        if (sqlite3_column_type(*s, 0) == SQLITE_NULL) {
            return {};
        }
        lowest = sqlite3_column_int64(*s, 0);
        highest = sqlite3_column_int64(*s, 1);
    }
    const auto width = static_cast<std::uint64_t>(highest - lowest) + 1;
    FolderSpan span;
    if (width <= kSpanProbes * kSpanWalkFactor) {
        // Walked whatever it holds: a few rows at most.
        span.expected = static_cast<std::size_t>(width);
        span.walk = true;
    } else {
        Use s(statement("SELECT folder FROM items WHERE id >= ?1 ORDER BY id LIMIT 1"));
        std::size_t hits = 0;
        for (std::uint64_t probe = 0; probe < kSpanProbes; ++probe) {
            sqlite3_bind_int64(*s, 1, lowest + static_cast<std::int64_t>(width * probe / kSpanProbes));
            const int rc = sqlite3_step(*s);
            if (rc == SQLITE_ROW && sqlite3_column_int64(*s, 0) == folderId) {
                ++hits;
            } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                fail("cannot read the items");
            }
            sqlite3_reset(*s);
        }
        span.expected = std::max<std::size_t>(1, static_cast<std::size_t>(width * hits / kSpanProbes));
        span.walk = hits * kSpanWalkFactor >= kSpanProbes;
    }
    span.bounds = {folderId, span.walk ? lowest : 0, span.walk ? highest : 0};
    return span;
}

bool StoreCore::holdsFolder(std::int64_t folderId) {
    if (m_depth == 0) {
        checkExternalChanges();
    }
    return m_caches.contains(folderId);
}

std::shared_ptr<FolderCache> StoreCore::periodShell(std::int64_t folderId,
                                                    const std::vector<std::string>& userFields) {
    auto cache = std::make_shared<FolderCache>(folderId);
    // A user field is typed by the first item of the whole folder that carries it, as in a folder read
    // whole; the period alone might start with another item.
    for (const std::string& name : userFields) {
        Use s(
            statement("SELECT p.type FROM items i JOIN properties p ON p.item = i.id AND p.name = ?2 "
                      "WHERE i.folder = ?1 ORDER BY i.id LIMIT 1"));
        sqlite3_bind_int64(*s, 1, folderId);
        bindText(*s, 2, name);
        const int rc = sqlite3_step(*s);
        if (rc == SQLITE_ROW) {
            cache->typeField(name, static_cast<host::PropertyType>(sqlite3_column_int(*s, 0)));
        } else if (rc != SQLITE_DONE) {
            fail("cannot read the items");
        }
    }
    return cache;
}

void StoreCore::readPeriod(std::int64_t folderId, std::int64_t from, std::int64_t to,
                           const std::function<void(ItemRecord&)>& take, bool ownStatements) {
    OwnStatement ownSnapshot(ownStatements ? prepare(kSnapshotQuery) : nullptr);
    const ReadSnapshot snapshot(ownStatements ? ownSnapshot.get() : statement(kSnapshotQuery));
    if (!snapshot.held()) {
        fail("cannot read the items");
    }
    std::size_t count = 0;
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    {
        Use s(statement(kPeriodSpanQuery));
        sqlite3_bind_int64(*s, 1, folderId);
        sqlite3_bind_int64(*s, 2, from);
        sqlite3_bind_int64(*s, 3, to);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(*s)) == SQLITE_ROW) {
            const auto found = static_cast<std::size_t>(sqlite3_column_int64(*s, 0));
            if (found == 0) {
                continue;
            }
            const std::int64_t low = sqlite3_column_int64(*s, 1);
            const std::int64_t high = sqlite3_column_int64(*s, 2);
            lowest = count == 0 ? low : std::min(lowest, low);
            highest = count == 0 ? high : std::max(highest, high);
            count += found;
        }
        if (rc != SQLITE_DONE) {
            fail("cannot read the items");
        }
    }
    if (count == 0) {
        return;
    }
    const auto span = static_cast<std::uint64_t>(highest - lowest) + 1;
    if (span <= kSpanWalkFactor * count) {
        ItemBounds bounds{folderId, lowest, highest};
        bounds.startWithin = std::pair{from, to};
        readItems(kIdSpanQuery, bounds, take, ownStatements);
    } else {
        readItems(kPeriodQuery, {folderId, from, to}, take, ownStatements);
    }
}

void StoreCore::fillPeriod(FolderCache& cache, std::int64_t from, std::int64_t to) {
    readPeriod(cache.folderId(), from, to, [&cache](ItemRecord& record) { cache.append(std::move(record)); });
}

void StoreCore::streamPeriod(std::int64_t folderId, std::int64_t from, std::int64_t to,
                             const std::function<void(const ItemRecord&)>& visit) {
    readPeriod(
        folderId, from, to, [&visit](ItemRecord& record) { visit(record); }, true);
}

std::shared_ptr<FolderCache> StoreCore::folderCache(std::int64_t folderId) {
    if (m_depth == 0) {
        checkExternalChanges();
    }
    auto& cache = m_caches[folderId];
    if (!cache) {
        auto fresh = std::make_shared<FolderCache>(folderId);
        loadFolder(*fresh);
        cache = std::move(fresh);
    }
    return cache;
}

bool StoreCore::saveItem(std::int64_t folderId, ItemRecord& record, bool onlyIfUnchanged) {
    const std::int64_t now = nowSeconds();
    if (record.id == 0) {
        insertItem(folderId, record, now);
    } else if (!updateItem(folderId, record, onlyIfUnchanged, now)) {
        return false;
    }
    const auto cache = m_caches.find(folderId);
    if (cache != m_caches.end()) {
        cache->second->upsert(record);
    }
    return true;
}

// A new item inside a transaction takes no savepoint: its row goes in by one statement, which SQLite keeps
// whole or undoes, and when writing its fields fails, deleting the row (its fields written so far go with
// it) leaves the store as it was. A savepoint set aside every page the item touched first, a fifth of the
// cost of a bulk add.
void StoreCore::insertItem(std::int64_t folderId, ItemRecord& record, std::int64_t now) {
    const bool own = m_depth == 0;
    if (own) {
        begin();
    }
    try {
        if (m_folderSeen != folderId) {
            if (!folderExists(folderId)) {
                throw StoreError(m_path.string() + ": cannot save the item (the folder no longer exists)");
            }
            m_folderSeen = folderId;
        }
        {
            // Once an item of this transaction went in above every deleted id, the next ones, which SQLite
            // numbers above it, need not ask again until something is deleted.
            Use s(m_idsAboveDeleted
                      ? keptStatement(m_insertItem,
                                      "INSERT INTO items(folder, message_class, start, duration, subject, "
                                      "mileage, role, date_completed, created, modified, change_count) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)")
                      : keptStatement(m_insertItemAboveDeleted,
                                      "INSERT INTO items(id, folder, message_class, start, duration, subject, "
                                      "mileage, role, date_completed, created, modified, change_count) "
                                      "VALUES ((SELECT max(coalesce((SELECT max(id) FROM items), 0), "
                                      "coalesce((SELECT CAST(value AS INTEGER) FROM meta "
                                      "WHERE key = 'highest_deleted_item'), 0)) + 1), "
                                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"));
            sqlite3_bind_int64(*s, 1, folderId);
            bindBuiltInFields(*s, 2, record);
            sqlite3_bind_int64(*s, 9, now);
            sqlite3_bind_int64(*s, 10, now);
            if (sqlite3_step(*s) != SQLITE_DONE) {
                fail("cannot save the item");
            }
            record.id = sqlite3_last_insert_rowid(m_db);
            record.changeCount = 1;
            m_idsAboveDeleted = !own;
        }
        try {
            writeProperties(record);
        } catch (...) {
            if (!own) {
                removeUnsavedRow(record.id);
            }
            throw;
        }
        if (own) {
            commit();
        }
    } catch (...) {
        record.id = 0;
        record.changeCount = 0;
        if (own) {
            rollback();
        }
        throw;
    }
}

void StoreCore::removeUnsavedRow(std::int64_t id) {
    m_idsAboveDeleted = false;
    for (const char* sql : {"DELETE FROM properties WHERE item = ?", "DELETE FROM items WHERE id = ?"}) {
        Use s(statement(sql));
        sqlite3_bind_int64(*s, 1, id);
        sqlite3_step(*s);
    }
}

bool StoreCore::folderExists(std::int64_t folderId) {
    Use s(statement("SELECT 1 FROM folders WHERE id = ?"));
    sqlite3_bind_int64(*s, 1, folderId);
    const int rc = sqlite3_step(*s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fail("cannot read the folders");
    }
    return rc == SQLITE_ROW;
}

bool StoreCore::updateItem(std::int64_t folderId, ItemRecord& record, bool onlyIfUnchanged,
                           std::int64_t now) {
    begin();
    try {
        const std::optional<std::int64_t> stored = storedChangeCount(folderId, record.id);
        if (!stored) {
            throw StoreError(m_path.string() + ": the item no longer exists");
        }
        if (onlyIfUnchanged && *stored != record.changeCount) {
            rollback();
            return false;
        }
        {
            Use s(statement(
                "UPDATE items SET message_class = ?, start = ?, duration = ?, subject = ?, mileage = ?, "
                "role = ?, date_completed = ?, modified = ?, change_count = ? WHERE id = ? AND folder = ?"));
            bindBuiltInFields(*s, 1, record);
            sqlite3_bind_int64(*s, 8, now);
            sqlite3_bind_int64(*s, 9, *stored + 1);
            sqlite3_bind_int64(*s, 10, record.id);
            sqlite3_bind_int64(*s, 11, folderId);
            if (sqlite3_step(*s) != SQLITE_DONE) {
                fail("cannot save the item");
            }
        }
        {
            Use d(statement("DELETE FROM properties WHERE item = ?"));
            sqlite3_bind_int64(*d, 1, record.id);
            if (sqlite3_step(*d) != SQLITE_DONE) {
                fail("cannot save the item");
            }
        }
        writeProperties(record);
        commit();
        record.changeCount = *stored + 1;
    } catch (...) {
        rollback();
        throw;
    }
    return true;
}

// An item's user fields go in by a few rows per statement: a statement run costs about as much as the rows
// it writes, and an item has a handful of fields.
void StoreCore::writeProperties(const ItemRecord& record) {
    constexpr std::size_t kRowsPerStatement = 8;
    static_assert(std::tuple_size_v<decltype(m_insertProperties)> == kRowsPerStatement);
    const auto& properties = record.properties;
    for (std::size_t first = 0; first < properties.size(); first += kRowsPerStatement) {
        const std::size_t rows = std::min(kRowsPerStatement, properties.size() - first);
        static const auto kInserts = [] {
            std::array<std::string, kRowsPerStatement> texts;
            std::string sql = "INSERT INTO properties(item, name, type, value) VALUES (?, ?, ?, ?)";
            for (std::string& text : texts) {
                text = sql;
                sql += ", (?, ?, ?, ?)";
            }
            return texts;
        }();
        Use p(keptStatement(m_insertProperties[rows - 1], kInserts[rows - 1]));
        for (std::size_t row = 0; row < rows; ++row) {
            const PropertyRecord& property = properties[first + row];
            const int at = static_cast<int>(row) * 4;
            sqlite3_bind_int64(*p, at + 1, record.id);
            bindKeptText(*p, at + 2, property.name);
            sqlite3_bind_int(*p, at + 3, static_cast<int>(property.type));
            bindPropertyValue(*p, at + 4, property.value);
        }
        if (sqlite3_step(*p) != SQLITE_DONE) {
            fail("cannot save the item's fields");
        }
    }
}

std::optional<std::int64_t> StoreCore::storedChangeCount(std::int64_t folderId, std::int64_t id) {
    Use s(statement("SELECT change_count FROM items WHERE id = ? AND folder = ?"));
    sqlite3_bind_int64(*s, 1, id);
    sqlite3_bind_int64(*s, 2, folderId);
    const int rc = sqlite3_step(*s);
    if (rc == SQLITE_ROW) {
        return sqlite3_column_int64(*s, 0);
    }
    if (rc != SQLITE_DONE) {
        fail("cannot read the item");
    }
    return std::nullopt;
}

std::optional<ItemRecord> StoreCore::readItem(std::int64_t folderId, std::int64_t id) {
    if (holdsFolder(folderId)) {
        if (const ItemRecord* record = m_caches[folderId]->find(id)) {
            return *record;
        }
        return std::nullopt;
    }
    std::optional<ItemRecord> found;
    readItems({kOneItemQuery, kOneItemPropertiesQuery}, {folderId, id, 0},
              [&found](ItemRecord& record) { found = std::move(record); });
    return found;
}

void StoreCore::deleteItem(std::int64_t folderId, std::int64_t id) {
    m_idsAboveDeleted = false;
    begin();
    try {
        bool removed = false;
        {
            Use s(statement("DELETE FROM items WHERE id = ? AND folder = ?"));
            sqlite3_bind_int64(*s, 1, id);
            sqlite3_bind_int64(*s, 2, folderId);
            if (sqlite3_step(*s) != SQLITE_DONE) {
                fail("cannot delete the item");
            }
            removed = sqlite3_changes(m_db) > 0;
        }
        if (removed) {
            Use s(statement("DELETE FROM properties WHERE item = ?"));
            sqlite3_bind_int64(*s, 1, id);
            if (sqlite3_step(*s) != SQLITE_DONE) {
                fail("cannot delete the item");
            }
        }
        commit();
    } catch (...) {
        rollback();
        throw;
    }
    const auto cache = m_caches.find(folderId);
    if (cache != m_caches.end()) {
        cache->second->remove(id);
    }
}

void StoreCore::readItemsById(std::int64_t folderId, const std::vector<std::int64_t>& ids,
                              const std::function<void(const ItemRecord*)>& visit) {
    // Enough to make a walk worth it, few enough to keep their records meanwhile.
    constexpr std::size_t kIdsAtOnce = 4096;
    std::unordered_map<std::int64_t, ItemRecord> found;
    for (std::size_t begin = 0; begin < ids.size(); begin += kIdsAtOnce) {
        const std::size_t end = std::min(ids.size(), begin + kIdsAtOnce);
        std::vector<std::int64_t> wanted(ids.begin() + static_cast<std::ptrdiff_t>(begin),
                                         ids.begin() + static_cast<std::ptrdiff_t>(end));
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        const auto span = static_cast<std::uint64_t>(wanted.back() - wanted.front()) + 1;
        if (holdsFolder(folderId) || span > kSpanWalkFactor * wanted.size()) {
            for (std::size_t i = begin; i < end; ++i) {
                const auto record = readItem(folderId, ids[i]);
                visit(record ? &*record : nullptr);
            }
            continue;
        }
        found.clear();
        readItems(kIdSpanQuery, {folderId, wanted.front(), wanted.back(), &wanted},
                  [&found](ItemRecord& record) { found.emplace(record.id, std::move(record)); });
        for (std::size_t i = begin; i < end; ++i) {
            const auto record = found.find(ids[i]);
            visit(record != found.end() ? &record->second : nullptr);
        }
    }
}

std::optional<std::vector<std::int64_t>> StoreCore::orderedIds(std::int64_t folderId,
                                                               std::string_view sortName, bool descending) {
    const FolderCache fields(folderId);
    const FieldRef field = fields.resolveField(sortName);
    if (field.builtin == Builtin::None) {
        return std::nullopt;
    }
    const ReadSnapshot snapshot(statement(kSnapshotQuery));
    if (!snapshot.held()) {
        fail("cannot read the items");
    }
    if (field.builtin != Builtin::Start) {
        // No index of its own: the folder's rows are walked in id order for that field alone (a few dozen
        // bytes an item instead of the whole item), and sorted as the folder in memory sorts them.
        const auto walk = std::find_if(std::begin(kFieldWalks), std::end(kFieldWalks),
                                       [&](const FieldWalk& w) { return w.field == field.builtin; });
        if (walk == std::end(kFieldWalks)) {
            return std::nullopt;
        }
        const FolderSpan span = folderSpan(folderId);
        std::vector<std::pair<Scalar, std::int64_t>> keyed;
        keyed.reserve(span.expected);
        Use s(statement(span.walk ? walk->span : walk->indexed));
        sqlite3_bind_int64(*s, 1, folderId);
        if (span.walk) {
            sqlite3_bind_int64(*s, 2, span.bounds.from);
            sqlite3_bind_int64(*s, 3, span.bounds.to);
        }
        ItemRecord record;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(*s)) == SQLITE_ROW) {
            readField(*s, field.builtin, record);
            keyed.emplace_back(fields.value(record, field), record.id);
        }
        if (rc != SQLITE_DONE) {
            fail("cannot read the items");
        }
        sortByKeys(keyed, field.type, descending);
        std::vector<std::int64_t> ids;
        ids.reserve(keyed.size());
        for (const auto& [key, id] : keyed) {
            ids.push_back(id);
        }
        return ids;
    }
    // Items without a readable start sort before every date (after them when descending), among themselves
    // by id as the folder holds them; dates come from the start index in order, ties by id.
    std::vector<std::int64_t> undated;
    {
        Use s(
            statement("SELECT id FROM items WHERE folder = ?1 AND start IS NULL UNION ALL "
                      "SELECT id FROM items WHERE folder = ?1 AND typeof(start) NOT IN ('integer', 'null')"));
        sqlite3_bind_int64(*s, 1, folderId);
        if (!stepIds(*s, undated)) {
            fail("cannot read the items");
        }
    }
    std::sort(undated.begin(), undated.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> dated;
    {
        Use s(
            statement("SELECT start, id FROM items WHERE folder = ?1 AND start IS NOT NULL "
                      "AND typeof(start) = 'integer' ORDER BY start, id"));
        sqlite3_bind_int64(*s, 1, folderId);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(*s)) == SQLITE_ROW) {
            dated.emplace_back(sqlite3_column_int64(*s, 0), sqlite3_column_int64(*s, 1));
        }
        if (rc != SQLITE_DONE) {
            fail("cannot read the items");
        }
    }
    std::vector<std::int64_t> ids;
    ids.reserve(undated.size() + dated.size());
    if (!descending) {
        ids = std::move(undated);
        for (const auto& [start, id] : dated) {
            ids.push_back(id);
        }
        return ids;
    }
    // Newest first, while items of one start keep their id order, as a stable sort leaves them.
    for (std::size_t end = dated.size(); end > 0;) {
        std::size_t first = end - 1;
        while (first > 0 && dated[first - 1].first == dated[end - 1].first) {
            --first;
        }
        for (std::size_t i = first; i < end; ++i) {
            ids.push_back(dated[i].second);
        }
        end = first;
    }
    ids.insert(ids.end(), undated.begin(), undated.end());
    return ids;
}

}  // namespace horalux::store::detail
