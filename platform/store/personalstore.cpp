// Entry points of a personal folders file.
#include "platform/store/personalstore.h"

#include "platform/store/storecore.h"
#include "platform/store/storeobjects.h"
#include "platform/store/teamstore.h"
#include "platform/store/teamstoreaddress.h"

namespace horalux::store {

// The backend's transaction is begun here, so the object owns the duty to end it: commit() keeps
// the writes, and otherwise the destructor undoes them.
StoreTransaction::StoreTransaction(std::shared_ptr<detail::StoreBackend> core) : m_core(std::move(core)) {
    m_core->begin();
}

// The moved-from object is left with an empty m_core, so its destructor and commit() do nothing
// and only the destination ends the transaction.
StoreTransaction::StoreTransaction(StoreTransaction&& other) noexcept : m_core(std::move(other.m_core)) {}

StoreTransaction::~StoreTransaction() {
    if (m_core) {
        // Any exit without commit(), such as an exception leaving the scope, rolls back the
        // backend's transaction.
        m_core->rollback();
    }
}

void StoreTransaction::commit() {
    if (m_core) {
        m_core->commit();
        // Cleared so that the destructor does not roll back what was just kept, and a second
        // commit() does nothing; if the backend's commit throws, m_core stays set and the
        // destructor rolls back.
        m_core.reset();
    }
}

PersonalStore::PersonalStore(std::shared_ptr<detail::StoreBackend> core) : m_core(std::move(core)) {}

std::shared_ptr<PersonalStore> PersonalStore::create(const std::filesystem::path& path,
                                                     std::string_view rootName, StoreOptions options) {
    // Taken for a file name, an address would become a file of that odd name beside the program.
    if (isTeamStoreAddress(path.string())) {
        throw StoreError("a team store is made in its database with createTeamStore, not as a file");
    }
    return std::make_shared<PersonalStore>(detail::StoreCore::create(path, rootName, std::move(options)));
}

std::shared_ptr<PersonalStore> PersonalStore::open(const std::filesystem::path& path, StoreOptions options) {
    // A path that reads as a team store address opens that team store, so callers need not tell
    // the two kinds of store apart.
    if (isTeamStoreAddress(path.string())) {
        return openTeamStore(path.string(), std::move(options));
    }
    return std::make_shared<PersonalStore>(detail::StoreCore::open(path, std::move(options)));
}

std::string PersonalStore::location() const {
    return m_core->location();
}

std::filesystem::path PersonalStore::path() const {
    // The same text that location() returns, only typed as a path.
    return m_core->location();
}

std::string PersonalStore::displayName() const {
    // Reads the root folder's record on each call, so a renamed root shows at once.
    return m_core->folder(m_core->rootFolderId()).name;
}

std::shared_ptr<host::MAPIFolder> PersonalStore::rootFolder() const {
    return detail::makeFolder(m_core, m_core->rootFolderId());
}

std::int64_t PersonalStore::changeMark() const {
    return m_core->changeMark();
}

StoreTransaction PersonalStore::transaction() {
    // The transaction shares ownership of the backend, keeping it alive until the transaction
    // ends.
    return StoreTransaction(m_core);
}

}  // namespace horalux::store
