// Opening the profile's stores and the namespace's collection of their root folders.
#include "platform/store/profile.h"

#include "platform/store/records.h"
#include "platform/store/teamstoreaddress.h"

#include <algorithm>

namespace horalux::store {
namespace {

// Folders() hands this a copy of the opened stores at that moment, so a store added later by
// AddStore does not appear in an existing collection.
class RootFolders : public host::Folders {
  public:
    explicit RootFolders(std::vector<std::shared_ptr<PersonalStore>> stores) : m_stores(std::move(stores)) {}

    std::int32_t Count() const override { return static_cast<std::int32_t>(m_stores.size()); }
    // Indexes are 1-based: Item(1) is m_stores[0], and 0 or Count()+1 throws.
    std::shared_ptr<host::MAPIFolder> Item(std::int32_t index) const override {
        if (index < 1 || static_cast<std::size_t>(index) > m_stores.size()) {
            throw host::AutomationError("Folders: index " + std::to_string(index) + " is outside 1.." +
                                        std::to_string(m_stores.size()));
        }
        return m_stores[static_cast<std::size_t>(index - 1)]->rootFolder();
    }
    std::shared_ptr<host::MAPIFolder> Item(std::string_view name) const override {
        // The first store whose display name matches by sameName is returned, so a later store
        // with an equal name cannot be reached by name.
        for (const auto& store : m_stores) {
            if (detail::sameName(store->displayName(), name)) {
                return store->rootFolder();
            }
        }
        throw host::AutomationError("no open store named \"" + std::string(name) + "\"");
    }
    std::shared_ptr<host::MAPIFolder> Add(std::string_view) override {
        throw host::AutomationError("a store is added to the profile with AddStore");
    }

  private:
    std::vector<std::shared_ptr<PersonalStore>> m_stores;
};

}  // namespace

std::string profilePath(std::string_view path) {
    // An address is not a file: made absolute it would name a folder "postgresql:" below the current one.
    if (isTeamStoreAddress(path)) {
        std::string address(path);
        checkTeamStoreAddress(address);
        return address;
    }
    // Normalizing makes spellings of one file compare equal in AddStore: "a/../b.pst" and "b.pst"
    // both become <current folder>/b.pst.
    return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
}

StoreNameSpace::StoreNameSpace(std::shared_ptr<ProfileStorage> storage, StoreOptions options)
    : m_storage(std::move(storage)), m_options(std::move(options)) {
    for (const std::string& path : m_storage->load()) {
        // A store that fails to open does not stop the others: its path and message go to
        // m_skipped and m_listed, and it is left out of m_stores.
        try {
            m_stores.push_back(PersonalStore::open(path, m_options));
            m_listed.push_back({path, m_stores.back(), {}});
        } catch (const std::exception& e) {
            m_skipped.push_back({path, e.what()});
            m_listed.push_back({path, nullptr, e.what()});
        }
    }
}

std::shared_ptr<host::Folders> StoreNameSpace::Folders() const {
    return std::make_shared<RootFolders>(m_stores);
}

void StoreNameSpace::AddStore(std::string_view path) {
    const std::string normal = profilePath(path);
    const auto listedNow = [&normal](const std::vector<std::string>& paths) {
        return std::find(paths.begin(), paths.end(), normal) != paths.end();
    };
    // A path already in the list returns at once, even when that store failed to open earlier.
    if (listedNow(m_storage->load())) {
        return;
    }
    // Opening before the update means a store that cannot be opened throws and leaves the stored
    // list untouched.
    auto store = PersonalStore::open(normal, m_options);
    bool added = false;
    // Another program may have changed the list since: the change is made to the list as it is then.
    m_storage->update([&](std::vector<std::string>& paths) {
        if (!listedNow(paths)) {
            paths.push_back(normal);
            added = true;
        }
    });
    // If another program listed the path in between, the store just opened is not kept.
    if (added) {
        m_stores.push_back(std::move(store));
    }
}

}  // namespace horalux::store
