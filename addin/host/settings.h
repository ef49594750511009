// The settings the add-in keeps (string values under key paths, in the user's or the machine's scope) and
// the user's regional settings, as the host stores them. The program installs the implementation
// (platform/registry: installRegistrySettings); the add-in never reaches the store behind it.
// Interfaces here only ever grow at the end.
#pragma once

#include "base/regional.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::host {

enum class SettingsScope { User, Machine };

class SettingsService {
  public:
    virtual ~SettingsService() = default;
    // The text of a string value; nothing when the key or the value is missing, the value is of another
    // type, or the store cannot be read. Never throws.
    virtual std::optional<std::string> readString(SettingsScope scope, std::string_view keyPath,
                                                  std::string_view name) const = 0;
    // Creates the key path if needed and stores a string value; false when nothing was stored. Never throws.
    virtual bool writeString(SettingsScope scope, std::string_view keyPath, std::string_view name,
                             std::string_view value) = 0;
    // The user's regional settings as they stand now.
    virtual base::RegionalSettings regionalSettings() const = 0;

    // --- added for the add-in's registration (DllRegisterServer, DllUnregisterServer) ---

    // Stores a 32-bit number value, creating the key path; false when nothing was stored. Never throws.
    virtual bool writeNumber(SettingsScope scope, std::string_view keyPath, std::string_view name,
                             std::uint32_t value) = 0;
    // True when the value is gone afterwards. Never throws.
    virtual bool deleteValue(SettingsScope scope, std::string_view keyPath, std::string_view name) = 0;
    virtual bool keyExists(SettingsScope scope, std::string_view keyPath) const = 0;
    // Names of the direct subkeys and of the values of a key; empty when the key is missing.
    virtual std::vector<std::string> subkeyNames(SettingsScope scope, std::string_view keyPath) const = 0;
    virtual std::vector<std::string> valueNames(SettingsScope scope, std::string_view keyPath) const = 0;
    // Removes a key with everything below it; true when the key is gone afterwards. Never throws.
    virtual bool deleteKey(SettingsScope scope, std::string_view keyPath) = 0;
};

// The process-wide settings service. Until the program installs one, a service that holds nothing, stores
// nothing and answers the invariant regional settings.
std::shared_ptr<SettingsService> settingsService();
// Installs the process-wide settings service; nullptr restores the empty one.
void setSettingsService(std::shared_ptr<SettingsService> service);

}  // namespace horalux::host
