// The SQLite backend of one personal folders file: schema, folders, item reads and writes, nested
// transactions, and the per-folder caches that are dropped when another process changes the file.
// Only this file and storecore.cpp know about SQLite.
#pragma once

#include "platform/store/storebackend.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace horalux::store::detail {

struct ItemQuery;

class StoreCore : public StoreBackend {
  public:
    // Fails (StoreError) if the file exists, or cannot be created.
    static std::shared_ptr<StoreCore> create(const std::filesystem::path& path, std::string_view rootName,
                                             StoreOptions options);
    // Fails (StoreError) if the file is missing or is not a personal folders store; never creates.
    static std::shared_ptr<StoreCore> open(const std::filesystem::path& path, StoreOptions options);
    ~StoreCore() override;
    StoreCore(const StoreCore&) = delete;
    StoreCore& operator=(const StoreCore&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string location() const override { return m_path.string(); }
    const StoreOptions& options() const override { return m_options; }
    const std::string& storeId() const override { return m_storeId; }
    // SQLite's data version: it moves when another connection commits to the file.
    std::int64_t changeMark() override;

    std::int64_t rootFolderId() override;
    FolderRecord folder(std::int64_t id) override;
    std::vector<FolderRecord> subfolders(std::int64_t parent) override;
    std::int64_t addFolder(std::int64_t parent, std::string_view name) override;
    void setWebView(std::int64_t id, std::string_view url, bool on) override;

    // The StoreBackend interface (see there); a folder's items are reloaded when another process has
    // changed the file.
    std::shared_ptr<FolderCache> folderCache(std::int64_t folderId) override;
    bool holdsFolder(std::int64_t folderId) override;
    std::shared_ptr<FolderCache> periodShell(std::int64_t folderId,
                                             const std::vector<std::string>& userFields) override;
    void fillPeriod(FolderCache& cache, std::int64_t from, std::int64_t to) override;
    void streamPeriod(std::int64_t folderId, std::int64_t from, std::int64_t to,
                      const std::function<void(const ItemRecord&)>& visit) override;
    bool saveItem(std::int64_t folderId, ItemRecord& record, bool onlyIfUnchanged = false) override;
    std::optional<ItemRecord> readItem(std::int64_t folderId, std::int64_t id) override;
    void deleteItem(std::int64_t folderId, std::int64_t id) override;
    // A few thousand ids at a time: those lying close together in one walk of their span of ids, others
    // one by one.
    void readItemsById(std::int64_t folderId, const std::vector<std::int64_t>& ids,
                       const std::function<void(const ItemRecord*)>& visit) override;
    // Built-in fields: start from its index, any other by a walk of the folder that keeps that field alone.
    std::optional<std::vector<std::int64_t>> orderedIds(std::int64_t folderId, std::string_view sortName,
                                                        bool descending) override;

    // Nested transactions: the outermost takes the write lock (BEGIN IMMEDIATE), inner ones are savepoints.
    void begin() override;
    void commit() override;
    void rollback() override;
    int transactionDepth() const override { return m_depth; }

  private:
    StoreCore(std::filesystem::path path, StoreOptions options);
    void openFile(bool create);
    // The schema version of the file when it holds that version's tables and columns (0 when not), found
    // without writing to it.
    int storeTablesVersion();
    // Brings a file of an earlier schema version to this one (its items gain their change counters).
    void upgradeSchema(int fromVersion);
    // Fails (StoreError) when `rc`, the result of reading the file, says it could not be reached (disk
    // full, no rights, locked) rather than that it is no store.
    void refuseUnreachable(int rc) const;
    void exec(const char* sql);
    // Runs a statement without values or rows through the kept statements.
    void step(std::string_view sql);
    sqlite3_stmt* statement(std::string_view sql);
    // The kept statement of that text through a slot of its own, for statements run per item of a bulk
    // write, where hashing their text was a cost of its own.
    sqlite3_stmt* keptStatement(sqlite3_stmt*& slot, std::string_view sql);
    // A statement of the caller's own, to finalize when done.
    sqlite3_stmt* prepare(std::string_view sql);
    [[noreturn]] void fail(const std::string& what) const;
    void checkExternalChanges();
    // The item's change counter as the file holds it; none when the item is not in the folder.
    std::optional<std::int64_t> storedChangeCount(std::int64_t folderId, std::int64_t id);
    void insertItem(std::int64_t folderId, ItemRecord& record, std::int64_t now);
    // Takes back the row of a new item whose fields could not be written, and those that were.
    void removeUnsavedRow(std::int64_t id);
    bool folderExists(std::int64_t folderId);
    // False when `onlyIfUnchanged` and someone saved the item meanwhile.
    bool updateItem(std::int64_t folderId, ItemRecord& record, bool onlyIfUnchanged, std::int64_t now);
    void writeProperties(const ItemRecord& record);
    void loadFolder(FolderCache& cache);
    // The folder, and the two numbers a query takes after it (a period, or an item's id).
    struct ItemBounds {
        std::int64_t folderId = 0;
        std::int64_t from = 0;
        std::int64_t to = 0;
        // When given (ids in ascending order), only these items of the query's answer are taken.
        const std::vector<std::int64_t>* only = nullptr;
        // When given, only the items whose start lies in first..second (seconds), or cannot be read.
        std::optional<std::pair<std::int64_t, std::int64_t>> startWithin = std::nullopt;
    };
    // How the folder's items are best walked in id order: as a span of ids when they lie close together
    // (`bounds` then hold the span), else through the folder's index.
    struct FolderSpan {
        std::size_t expected = 0;  // about how many items the folder holds (none when it is empty)
        bool walk = false;
        ItemBounds bounds;
    };
    FolderSpan folderSpan(std::int64_t folderId);
    // With `ownStatements`, the query is prepared for this read alone, so that the visitor may run the
    // same query meanwhile. `take` may move the record away; it is refilled for the next item either way.
    // With `into`, each item is read in place at the end of that cache instead of handed to `take`.
    void readItems(const ItemQuery& query, const ItemBounds& bounds,
                   const std::function<void(ItemRecord&)>& take, bool ownStatements = false,
                   FolderCache* into = nullptr);
    // The items whose start lies in from..to, and those whose start cannot be read, in id order.
    void readPeriod(std::int64_t folderId, std::int64_t from, std::int64_t to,
                    const std::function<void(ItemRecord&)>& take, bool ownStatements = false);

    std::filesystem::path m_path;
    StoreOptions m_options;
    sqlite3* m_db = nullptr;
    std::string m_storeId;
    // Prepared statements by their text, so that a statement built at run time finds its own entry.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> m_statements;
    // Slots of keptStatement; the statements themselves are owned by m_statements.
    sqlite3_stmt* m_insertItem = nullptr;
    sqlite3_stmt* m_insertItemAboveDeleted = nullptr;
    // Whether the items of the open transaction are numbered above every id ever deleted (see insertItem).
    bool m_idsAboveDeleted = false;
    // The folder a new item of the open transaction was last written to, which is known to exist.
    std::int64_t m_folderSeen = 0;
    std::array<sqlite3_stmt*, 8> m_insertProperties{};
    std::map<std::int64_t, std::shared_ptr<FolderCache>> m_caches;
    std::int64_t m_dataVersion = -1;
    int m_depth = 0;
};

}  // namespace horalux::store::detail
