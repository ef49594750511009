// The user's profile as the programs wire it: the ordered list of store files, kept in the user scope of
// the settings registry.
#pragma once

#include "platform/store/profile.h"

#include <string_view>

namespace horalux::desktop {

inline constexpr std::string_view kProfileKey = "Software\\Horalux\\Profile";
inline constexpr std::string_view kProfileStoresValue = "Stores";

// REG_MULTI_SZ "Stores" under kProfileKey; a missing value or one of another type is an empty profile.
class RegistryProfileStorage : public store::ProfileStorage {
  public:
    std::vector<std::string> load() override;
    // Fails (StoreError) when the registry cannot be written, so AddStore never claims a store it lost.
    void save(const std::vector<std::string>& paths) override;
    // Holds a lock beside the registry file from the read to the write, against other programs updating
    // the profile at the same time. Fails (StoreError) when the lock cannot be taken.
    void update(const std::function<void(std::vector<std::string>&)>& change) override;
};

}  // namespace horalux::desktop
