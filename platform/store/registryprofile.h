// The profile kept by the host in the user scope of the registry store: an ordered list of store files.
#pragma once

#include "platform/store/profile.h"

#include <string_view>

namespace horalux::store {

inline constexpr std::string_view kProfileKey = "Software\\Horalux\\Profile";
inline constexpr std::string_view kProfileStoresValue = "Stores";

// REG_MULTI_SZ "Stores" under kProfileKey; a missing value or one of another type is an empty profile.
class RegistryProfileStorage : public ProfileStorage {
  public:
    std::vector<std::string> load() override;
    // Fails (StoreError) when the registry cannot be written, so AddStore never claims a store it lost.
    void save(const std::vector<std::string>& paths) override;
};

}  // namespace horalux::store
