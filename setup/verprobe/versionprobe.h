// verprobe's work: ask the host for its `Version` and record which release family it belongs to as the
// machine-wide setting "Version_Outlook", for installers to read.
#pragma once

#include "setup/automation/automationclient.h"

#include <string>
#include <string_view>

namespace horalux::setup {

inline constexpr std::string_view kVersionSetting = "Version_Outlook";

// "2000" for a version beginning "9.", "XP" for one beginning "10", "none" for anything else (an empty
// version included: no host).
std::string versionFamily(std::string_view version);

struct ProbeResult {
    std::string value;      // what belongs in "Version_Outlook"
    bool recorded = false;  // false when the machine scope could not be written
};

// Connects, reads the version, lets the host go and writes the value into the machine scope of the
// settings service.
ProbeResult probeVersion(const HostConnector& connectHost);

}  // namespace horalux::setup
