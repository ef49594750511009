// The version probe's steps.
#include "setup/verprobe/versionprobe.h"

#include "addin/settings/settingsstore.h"

#include <exception>

namespace horalux::setup {

// The first two characters decide the family: "9.0" has prefix "9." and gives "2000", "10.0" has
// prefix "10" and gives "XP". A version shorter than two characters, including an empty one,
// yields a short prefix that matches neither and gives "none".
std::string versionFamily(std::string_view version) {
    const std::string_view prefix = version.substr(0, 2);
    if (prefix == "9.") {
        return "2000";
    }
    if (prefix == "10") {
        return "XP";
    }
    return "none";
}

ProbeResult probeVersion(const HostConnector& connectHost) {
    std::string version;
    {
        const HostConnection connection = connectHost();
        if (connection.application) {
            try {
                version = connection.application->Version();
            } catch (const std::exception&) {
                // A failed Version call is treated like no host, so it records "none".
                version.clear();
            }
        }
    }
    ProbeResult result;
    result.value = versionFamily(version);
    settings::WriteSetting(host::SettingsScope::Machine, kVersionSetting, result.value);
    // The write reports nothing itself; reading back tells whether the value is there.
    result.recorded = settings::ReadSetting(host::SettingsScope::Machine, kVersionSetting) == result.value;
    return result;
}

}  // namespace horalux::setup
