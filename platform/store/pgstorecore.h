// The PostgreSQL backend of a team store: schema, folders, item reads and writes with a row version
// checked on update, nested transactions, and per-folder caches kept fresh against other people's writes
// by a change counter per folder that the server bumps in the writer's own transaction.
#pragma once

#include "platform/store/pgconnection.h"
#include "platform/store/storebackend.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::store::detail {

class PgStoreCore : public StoreBackend {
  public:
    // Fails (StoreError) when the database already holds a store or cannot be reached. The connecting
    // role owns the tables, so it alone changes folders and reference items.
    static std::shared_ptr<PgStoreCore> create(const std::string& address, std::string_view rootName,
                                               StoreOptions options);
    // Fails (StoreError) when the database cannot be reached or holds no store; never creates one.
    static std::shared_ptr<PgStoreCore> open(const std::string& address, StoreOptions options);
    ~PgStoreCore() override;
    PgStoreCore(const PgStoreCore&) = delete;
    PgStoreCore& operator=(const PgStoreCore&) = delete;

    std::string location() const override { return m_connection.address(); }
    const StoreOptions& options() const override { return m_options; }
    const std::string& storeId() const override { return m_storeId; }
    std::int64_t changeMark() override;

    std::int64_t rootFolderId() override;
    FolderRecord folder(std::int64_t id) override;
    std::vector<FolderRecord> subfolders(std::int64_t parent) override;
    std::int64_t addFolder(std::int64_t parent, std::string_view name) override;
    void setWebView(std::int64_t id, std::string_view url, bool on) override;

    std::shared_ptr<FolderCache> folderCache(std::int64_t folderId) override;
    bool holdsFolder(std::int64_t folderId) override;
    std::shared_ptr<FolderCache> periodShell(std::int64_t folderId,
                                             const std::vector<std::string>& userFields) override;
    void fillPeriod(FolderCache& cache, std::int64_t from, std::int64_t to) override;
    void streamPeriod(std::int64_t folderId, std::int64_t from, std::int64_t to,
                      const std::function<void(const ItemRecord&)>& visit) override;
    bool saveItem(std::int64_t folderId, ItemRecord& record, bool onlyIfUnchanged = false) override;
    std::optional<ItemRecord> readItem(std::int64_t folderId, std::int64_t id) override;
    void readItemsById(std::int64_t folderId, const std::vector<std::int64_t>& ids,
                       const std::function<void(const ItemRecord*)>& visit) override;
    void deleteItem(std::int64_t folderId, std::int64_t id) override;
    // By start and by duration, which the server orders as the folder in memory does; a text order follows
    // the server's collation instead of folded case, so it is left to the folder in memory.
    std::optional<std::vector<std::int64_t>> orderedIds(std::int64_t folderId, std::string_view sortName,
                                                        bool descending) override;

    // The outermost transaction is the server's (BEGIN), inner ones are savepoints.
    void begin() override;
    void commit() override;
    void rollback() override;
    int transactionDepth() const override { return m_depth; }

    pg::PgConnection& connection() { return m_connection; }

  private:
    PgStoreCore(const std::string& address, StoreOptions options);
    // Drops the folder's cache when someone (this session outside a transaction included) changed it.
    void checkFolder(std::int64_t folderId);
    std::int64_t folderMark(std::int64_t folderId);
    // Called inside the write's transaction, where the folder's counter is locked by this session: the
    // cache stays valid when this write is the only change since it was read. `mark` is the counter when
    // the write has read it already.
    void followOwnWrite(std::int64_t folderId, std::optional<std::int64_t> mark = std::nullopt);
    // Reads items in id order, each with its user fields; `where` picks them (parameters from $1).
    void readItems(std::string_view where, const std::vector<pg::PgValue>& parameters,
                   const std::function<void(ItemRecord&&)>& take);
    // A refusal of the server's rights as the user reads it, naming what was to be changed.
    [[noreturn]] void refuse(const pg::PgError& error, const std::string& what) const;

    pg::PgConnection m_connection;
    StoreOptions m_options;
    std::string m_storeId;
    struct Held {
        std::shared_ptr<FolderCache> cache;
        std::int64_t mark = 0;
    };
    std::map<std::int64_t, Held> m_caches;
    int m_depth = 0;
    // Items saved since the outermost transaction began: a large one (a store copied in) has the server
    // look at the tables again at commit, so that the next read is planned for their new size.
    std::int64_t m_savedInTransaction = 0;
};

}  // namespace horalux::store::detail
