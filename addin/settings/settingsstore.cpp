// Settings store over the host's settings service: only string values count; a failed write reaches only
// the callers that ask (WriteSetting).
#include "addin/settings/settingsstore.h"

namespace horalux::settings {

std::string ReadRegString(SettingsScope root, std::string_view keyPath, std::string_view valueName) {
    try {
        return host::settingsService()->readString(root, keyPath, valueName).value_or(std::string());
    } catch (...) {
    }
    return {};
}

namespace {

bool storeString(SettingsScope root, std::string_view keyPath, std::string_view valueName,
                 std::string_view data) {
    try {
        return host::settingsService()->writeString(root, keyPath, valueName, data);
    } catch (...) {
    }
    return false;
}

}  // namespace

void WriteRegString(SettingsScope root, std::string_view keyPath, std::string_view valueName,
                    std::string_view data) {
    storeString(root, keyPath, valueName, data);
}

std::string ReadSetting(SettingsScope root, std::string_view valueName) {
    return ReadRegString(root, kProductKey, valueName);
}

bool WriteSetting(SettingsScope root, std::string_view valueName, std::string_view data) {
    return storeString(root, kProductKey, valueName, data);
}

}  // namespace horalux::settings
