// What the object model classes need of a store, whichever engine keeps it: a personal folders file
// (SQLite, storecore.h) or a team store on a PostgreSQL server. Questions (Find, Restrict, Sort) are answered
// from the folder's items in memory (folderquery.h), so that both engines read filters, case rules and dates
// the same way; a backend only reads and writes records.
#pragma once

#include "platform/store/folderquery.h"
#include "platform/store/records.h"
#include "platform/store/storeoptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::store::detail {

class StoreBackend {
  public:
    virtual ~StoreBackend() = default;

    // Where the store lives as the profile lists it: a file's path, or a team store's address.
    virtual std::string location() const = 0;
    virtual const StoreOptions& options() const = 0;
    // Tells this store's items apart from another store's (an item's EntryID carries it).
    virtual const std::string& storeId() const = 0;
    // A number that moves whenever someone else (another process, another person) has changed the store
    // since it was last read; cheap enough to poll.
    virtual std::int64_t changeMark() = 0;

    virtual std::int64_t rootFolderId() = 0;
    virtual FolderRecord folder(std::int64_t id) = 0;
    virtual std::vector<FolderRecord> subfolders(std::int64_t parent) = 0;
    virtual std::int64_t addFolder(std::int64_t parent, std::string_view name) = 0;
    virtual void setWebView(std::int64_t id, std::string_view url, bool on) = 0;

    // The folder's items as they stand now; reloaded when someone else has changed them.
    virtual std::shared_ptr<FolderCache> folderCache(std::int64_t folderId) = 0;
    // Whether the folder's items are held in memory now (then a question is answered from there).
    virtual bool holdsFolder(std::int64_t folderId) = 0;
    // An empty set of the folder's items in which the user fields named (folded) are typed as the whole
    // folder types them, for reading a period into it.
    virtual std::shared_ptr<FolderCache> periodShell(std::int64_t folderId,
                                                     const std::vector<std::string>& userFields) = 0;
    // Reads into `cache` the items of its folder whose start lies in from..to (seconds, both included), and
    // the items whose start cannot be read, without loading the folder.
    virtual void fillPeriod(FolderCache& cache, std::int64_t from, std::int64_t to) = 0;
    // The same items handed over one at a time and not kept; the visitor may use the store meanwhile.
    virtual void streamPeriod(std::int64_t folderId, std::int64_t from, std::int64_t to,
                              const std::function<void(const ItemRecord&)>& visit) = 0;
    // Writes the record (assigning its id when new), counts the save in its change counter and updates a
    // loaded cache of the folder. With `onlyIfUnchanged`, an item someone saved since the record was read
    // is left as it is and the answer is false.
    virtual bool saveItem(std::int64_t folderId, ItemRecord& record, bool onlyIfUnchanged = false) = 0;
    // The item as the store holds it now; none when it is no longer in the folder.
    virtual std::optional<ItemRecord> readItem(std::int64_t folderId, std::int64_t id) = 0;
    virtual void deleteItem(std::int64_t folderId, std::int64_t id) = 0;

    // The ids of the folder's items sorted by the field `sortName` names (as Sort spells it, without
    // brackets) as the folder held in memory sorts them, read without loading the folder; none when this
    // backend offers no such read for that field.
    virtual std::optional<std::vector<std::int64_t>> orderedIds(std::int64_t folderId,
                                                                std::string_view sortName, bool descending) {
        static_cast<void>(folderId);
        static_cast<void>(sortName);
        static_cast<void>(descending);
        return std::nullopt;
    }
    // The items of those ids as they stand now, in the order given; an id no longer in the folder is
    // visited with nullptr. Item by item here; a backend may read them together.
    virtual void readItemsById(std::int64_t folderId, const std::vector<std::int64_t>& ids,
                               const std::function<void(const ItemRecord*)>& visit) {
        for (const std::int64_t id : ids) {
            const auto record = readItem(folderId, id);
            visit(record ? &*record : nullptr);
        }
    }

    // Nested transactions: the outermost one is the store's own, inner ones are savepoints.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual int transactionDepth() const = 0;
};

}  // namespace horalux::store::detail
