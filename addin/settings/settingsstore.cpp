// Settings store over the registry files: only string values count, and failures never reach callers.
#include "addin/settings/settingsstore.h"

#include <optional>
#include <variant>

namespace horalux::settings {

std::string ReadRegString(registry::Scope root, std::string_view keyPath, std::string_view valueName) {
    try {
        const std::optional<registry::RegValue> value = registry::readRegistryValue(root, keyPath, valueName);
        if (value) {
            if (const auto* text = std::get_if<std::string>(&*value)) {
                return *text;
            }
        }
    } catch (...) {
    }
    return {};
}

void WriteRegString(registry::Scope root, std::string_view keyPath, std::string_view valueName,
                    std::string_view data) {
    try {
        registry::writeRegistryValue(root, keyPath, valueName, registry::RegValue{std::string(data)});
    } catch (...) {
    }
}

std::string ReadSetting(registry::Scope root, std::string_view valueName) {
    return ReadRegString(root, kProductKey, valueName);
}

bool WriteSetting(registry::Scope root, std::string_view valueName, std::string_view data) {
    WriteRegString(root, kProductKey, valueName, data);
    return true;
}

}  // namespace horalux::settings
