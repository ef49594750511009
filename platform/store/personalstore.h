// A personal folders file: create one (never over an existing file), open one (never creating it), reach
// its root folder through the object model, and group writes into one transaction.
#pragma once

#include "addin/host/objectmodel.h"
#include "platform/store/storeerror.h"
#include "platform/store/storeoptions.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace horalux::store {

namespace detail {
class StoreBackend;
}

// Writes made while it is active are kept only if commit() is called; otherwise they are all undone.
// Transactions nest. Concurrent writers from other processes wait for it to end.
class StoreTransaction {
  public:
    explicit StoreTransaction(std::shared_ptr<detail::StoreBackend> core);
    ~StoreTransaction();
    StoreTransaction(StoreTransaction&& other) noexcept;
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;
    StoreTransaction& operator=(StoreTransaction&&) = delete;
    void commit();

  private:
    std::shared_ptr<detail::StoreBackend> m_core;
};

class PersonalStore {
  public:
    // Fails with StoreError if the file exists or cannot be written.
    static std::shared_ptr<PersonalStore> create(const std::filesystem::path& path, std::string_view rootName,
                                                 StoreOptions options = {});
    // Fails with StoreError naming the file if it is missing or is not a personal folders file. A team
    // store's address (teamstoreaddress.h) opens that team store instead.
    static std::shared_ptr<PersonalStore> open(const std::filesystem::path& path, StoreOptions options = {});

    // Where the store lives as the profile lists it: a file's path, or a team store's address.
    std::string location() const;
    // The file of a personal folders store (its address for a team store).
    std::filesystem::path path() const;
    // The root folder's name, which is how the store shows in the namespace.
    std::string displayName() const;
    std::shared_ptr<host::MAPIFolder> rootFolder() const;
    StoreTransaction transaction();
    // Moves when someone else has changed the store since; the desktop polls it to follow their writes.
    std::int64_t changeMark() const;

    explicit PersonalStore(std::shared_ptr<detail::StoreBackend> core);

  private:
    std::shared_ptr<detail::StoreBackend> m_core;
};

}  // namespace horalux::store
