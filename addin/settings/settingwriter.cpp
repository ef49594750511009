// The user-scope writer the dialogs use.
#include "addin/settings/settingwriter.h"

#include "addin/settings/settingsstore.h"

namespace horalux::settings {

SettingWriter userSettingWriter() {
    return [](std::string_view name, std::string_view value) {
        return WriteSetting(SettingsScope::User, name, value) &&
               ReadSetting(SettingsScope::User, name) == value;
    };
}

}  // namespace horalux::settings
