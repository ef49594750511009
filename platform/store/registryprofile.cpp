// Reading and writing the profile's list of store files.
#include "platform/store/registryprofile.h"

#include "platform/registry/registry.h"

namespace horalux::store {

// Keeps the profile's store paths as one multi-string value in the registry's user scope. Load
// gives an empty list when that value is missing or is not a list of strings.
std::vector<std::string> RegistryProfileStorage::load() {
    const auto value = registry::readRegistryValue(registry::Scope::User, kProfileKey, kProfileStoresValue);
    if (!value) {
        return {};
    }
    if (const auto* list = std::get_if<std::vector<std::string>>(&*value)) {
        return *list;
    }
    return {};
}

void RegistryProfileStorage::save(const std::vector<std::string>& paths) {
    // A failed write throws with the user registry file's name, so the caller sees the failure
    // rather than carrying on as if the list were kept.
    if (!registry::writeRegistryValue(registry::Scope::User, kProfileKey, kProfileStoresValue, paths)) {
        throw StoreError(registry::registryFile(registry::Scope::User).string() +
                         ": cannot record the profile's stores");
    }
}

}  // namespace horalux::store
