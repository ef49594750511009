// Settings store over the host's settings service: only string values count, and failures never reach
// callers.
#include "addin/settings/settingsstore.h"

namespace horalux::settings {

std::string ReadRegString(SettingsScope root, std::string_view keyPath, std::string_view valueName) {
    try {
        return host::settingsService()->readString(root, keyPath, valueName).value_or(std::string());
    } catch (...) {
    }
    return {};
}

void WriteRegString(SettingsScope root, std::string_view keyPath, std::string_view valueName,
                    std::string_view data) {
    try {
        host::settingsService()->writeString(root, keyPath, valueName, data);
    } catch (...) {
    }
}

std::string ReadSetting(SettingsScope root, std::string_view valueName) {
    return ReadRegString(root, kProductKey, valueName);
}

bool WriteSetting(SettingsScope root, std::string_view valueName, std::string_view data) {
    WriteRegString(root, kProductKey, valueName, data);
    return true;
}

}  // namespace horalux::settings
