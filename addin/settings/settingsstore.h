// The settings store: string values under the product key in the user or machine scope of the host's
// settings service. Reads give "" for anything absent, empty, unreadable or not a string; WriteSetting says
// whether the value was stored.
#pragma once

#include "addin/host/settings.h"

#include <string>
#include <string_view>

namespace horalux::settings {

using host::SettingsScope;

// Every value of the system lives under this key.
inline constexpr std::string_view kProductKey = "SOFTWARE\\Velbrook\\Horalux";

// The text of a string value, or "" (missing key or value, a value of another type, an empty value, any
// failure). Never throws.
std::string ReadRegString(SettingsScope root, std::string_view keyPath, std::string_view valueName);

// Creates the key if needed and stores `data` as a string value. A failure is swallowed. Never throws.
void WriteRegString(SettingsScope root, std::string_view keyPath, std::string_view valueName,
                    std::string_view data);

// ReadRegString under the product key.
std::string ReadSetting(SettingsScope root, std::string_view valueName);

// WriteRegString under the product key; false when nothing was stored (a read-only or unreadable settings
// file, a path that is no file, a value that is not UTF-8). Never throws.
bool WriteSetting(SettingsScope root, std::string_view valueName, std::string_view data);

}  // namespace horalux::settings
