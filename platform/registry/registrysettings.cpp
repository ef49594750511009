// Registry-backed settings service: only string values count, and failures come back as "nothing".
#include "platform/registry/registrysettings.h"

#include "platform/registry/regional.h"
#include "platform/registry/registry.h"

#include <variant>

namespace horalux::registry {

// Keeps only a REG_SZ value: a REG_DWORD or REG_MULTI_SZ stored under the same name yields
// nothing, exactly like a missing key or file, so a caller cannot tell the two cases apart.
std::optional<std::string> RegistrySettings::readString(host::SettingsScope scope, std::string_view keyPath,
                                                        std::string_view name) const {
    // Any exception from the lookup or from copying the text is swallowed, so this interface only
    // ever reports a failure as an empty optional.
    try {
        const std::optional<RegValue> value = readRegistryValue(scope, keyPath, name);
        if (value) {
            if (const auto* text = std::get_if<std::string>(&*value)) {
                return *text;
            }
        }
    } catch (...) {
    }
    return std::nullopt;
}

bool RegistrySettings::writeString(host::SettingsScope scope, std::string_view keyPath, std::string_view name,
                                   std::string_view value) {
    // RegValue holds owned strings, not views, so the text is copied first; an exception from that
    // copy or from the store comes back as false.
    try {
        return writeRegistryValue(scope, keyPath, name, RegValue{std::string(value)});
    } catch (...) {
        return false;
    }
}

// Does not read the store through the functions used here; the result comes from
// currentRegionalSettings.
base::RegionalSettings RegistrySettings::regionalSettings() const {
    return currentRegionalSettings();
}

// Stored as REG_DWORD, so readString on the same key and name will return nothing afterwards.
bool RegistrySettings::writeNumber(host::SettingsScope scope, std::string_view keyPath, std::string_view name,
                                   std::uint32_t value) {
    return writeRegistryValue(scope, keyPath, name, RegValue{value});
}

bool RegistrySettings::deleteValue(host::SettingsScope scope, std::string_view keyPath,
                                   std::string_view name) {
    // A value that was never there still counts as removed, so repeating a removal returns true
    // again.
    return deleteRegistryValue(scope, keyPath, name);
}

// The queries below forward unchanged: a missing key gives false or an empty list, not an error.
bool RegistrySettings::keyExists(host::SettingsScope scope, std::string_view keyPath) const {
    return registryKeyExists(scope, keyPath);
}

std::vector<std::string> RegistrySettings::subkeyNames(host::SettingsScope scope,
                                                       std::string_view keyPath) const {
    return registrySubkeyNames(scope, keyPath);
}

std::vector<std::string> RegistrySettings::valueNames(host::SettingsScope scope,
                                                      std::string_view keyPath) const {
    return registryValueNames(scope, keyPath);
}

bool RegistrySettings::deleteKey(host::SettingsScope scope, std::string_view keyPath) {
    return deleteRegistryKey(scope, keyPath);
}

// Replaces the process-wide settings service with a new RegistrySettings, which keeps no state of
// its own.
void installRegistrySettings() {
    host::setSettingsService(std::make_shared<RegistrySettings>());
}

}  // namespace horalux::registry
