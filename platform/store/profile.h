// The namespace "MAPI": the profile's ordered list of store files and team store addresses, opened in that
// order. A listed store that is missing or cannot be opened is skipped and reported, and stays listed: a
// file is never recreated.
#pragma once

#include "addin/host/objectmodel.h"
#include "platform/store/personalstore.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace horalux::store {

// Where the list of store files is kept between sessions. The store library knows it only through this
// interface; the programs wire the user's (kept in the settings registry, see hosts/headless).
class ProfileStorage {
  public:
    virtual ~ProfileStorage() = default;
    virtual std::vector<std::string> load() = 0;
    virtual void save(const std::vector<std::string>& paths) = 0;
    // Reads, changes and writes the list as one step, so that two programs adding a store at the same
    // time both keep theirs. The default suits a storage that only this process uses.
    virtual void update(const std::function<void(std::vector<std::string>&)>& change) {
        auto paths = load();
        change(paths);
        save(paths);
    }
};

class MemoryProfileStorage : public ProfileStorage {
  public:
    explicit MemoryProfileStorage(std::vector<std::string> paths = {}) : m_paths(std::move(paths)) {}
    std::vector<std::string> load() override { return m_paths; }
    void save(const std::vector<std::string>& paths) override { m_paths = paths; }

  private:
    std::vector<std::string> m_paths;
};

struct SkippedStore {
    std::string path;
    std::string reason;
};

// A file of the profile as the namespace met it: opened, or skipped with its reason.
struct ListedStore {
    std::string path;
    std::shared_ptr<PersonalStore> store;  // none when skipped
    std::string reason;
};

class StoreNameSpace : public host::NameSpace {
  public:
    StoreNameSpace(std::shared_ptr<ProfileStorage> storage, StoreOptions options = {});

    std::shared_ptr<host::Folders> Folders() const override;
    // Opens the file or team store (it must be a store; a missing file fails and nothing is created) and
    // appends it to the profile. A store already in the profile is not added twice.
    void AddStore(std::string_view path) override;

    const std::vector<std::shared_ptr<PersonalStore>>& stores() const { return m_stores; }
    const std::vector<SkippedStore>& skipped() const { return m_skipped; }
    // Every file the profile listed when the namespace opened, in the profile's order.
    const std::vector<ListedStore>& listed() const { return m_listed; }

  private:
    std::shared_ptr<ProfileStorage> m_storage;
    StoreOptions m_options;
    std::vector<std::shared_ptr<PersonalStore>> m_stores;
    std::vector<SkippedStore> m_skipped;
    std::vector<ListedStore> m_listed;
};

// The form in which the profile lists a store: a file absolute and normalised, a team store's address as
// it is. Fails (StoreError) for an address that libpq cannot read or that holds a password.
std::string profilePath(std::string_view path);

}  // namespace horalux::store
