// The registry as the add-in's settings service: string values of the two scopes, and the regional
// settings read from the user's "Control Panel\International" key with the locale as fallback.
#pragma once

#include "addin/host/settings.h"

namespace horalux::registry {

class RegistrySettings : public host::SettingsService {
  public:
    std::optional<std::string> readString(host::SettingsScope scope, std::string_view keyPath,
                                          std::string_view name) const override;
    bool writeString(host::SettingsScope scope, std::string_view keyPath, std::string_view name,
                     std::string_view value) override;
    base::RegionalSettings regionalSettings() const override;
    bool writeNumber(host::SettingsScope scope, std::string_view keyPath, std::string_view name,
                     std::uint32_t value) override;
    bool deleteValue(host::SettingsScope scope, std::string_view keyPath, std::string_view name) override;
    bool keyExists(host::SettingsScope scope, std::string_view keyPath) const override;
    std::vector<std::string> subkeyNames(host::SettingsScope scope, std::string_view keyPath) const override;
    std::vector<std::string> valueNames(host::SettingsScope scope, std::string_view keyPath) const override;
    bool deleteKey(host::SettingsScope scope, std::string_view keyPath) override;
};

// The wiring every program (the command line, the desktop host, the plug-in's host) does once at start:
// the add-in's settings come from the registry files.
void installRegistrySettings();

}  // namespace horalux::registry
