// Making an installation folder: shared by `horalux setup` and `horalux demo`.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace horalux::cli {

struct InstallationReport {
    std::filesystem::path appPath;      // absolute
    std::vector<std::string> created;   // files made now
    std::vector<std::string> kept;      // files that were there already and stay as they are
    std::vector<std::string> repaired;  // for the user: databases found broken and made again
};

// The folder `horalux setup` uses when none is given: per user unless run as root.
std::filesystem::path defaultAppPath();

// Creates the folder with "reports.mdb" (starter definitions), "temp.mdb" and the starter templates, and
// records it as "AppPath" (ending in "/") in the machine scope. A database that is there but broken is
// made again (reports::createReportDatabases) and listed in `repaired`. Throws CommandError on failure.
InstallationReport installApplication(const std::filesystem::path& folder);

// Copies the add-in library that comes with this horalux (and the help file beside it) into the
// installation and registers that copy for the user, so the desktop loads it. The installed library, or
// none when no library comes with horalux. Throws CommandError when it cannot be installed or registered.
std::optional<std::filesystem::path> installBundledAddIn(InstallationReport& report);

// The "AppPath" setting of an installation, or a CommandError telling the user to run setup.
std::string requireAppPath();

// A CommandError naming "reports.mdb" when the installation's definitions cannot be read whole.
void readableDefinitions(const std::string& appPath);

}  // namespace horalux::cli
