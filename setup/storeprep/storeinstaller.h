// storeprep's work: put a fresh copy of the empty store ("blank.pst") into the data folder, keeping the
// store that was there as a backup when the user agrees, add it to the user's profile and show the home
// page on its root folder "Horalux". Every box goes through the host's message service.
#pragma once

#include "addin/host/uiservices.h"
#include "base/clock.h"
#include "setup/automation/automationclient.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::setup {

inline constexpr std::string_view kSetupBoxTitle = "Horalux";
inline constexpr std::string_view kStartBoxText =
    "If MS Outlook is running you must close it and click Ok button in order to continue installing Horalux.";
inline constexpr std::string_view kOverwriteBoxText =
    "File with Horalux folders have already been installed earlier. If you install a new file, older file "
    "would be automaticaly saved for further access to old data. Install?";

inline constexpr std::string_view kBlankStoreFile = "blank.pst";
inline constexpr std::string_view kHomePageFile = "horalux.html";
inline constexpr std::string_view kStoreFile = "horalux.pst";
inline constexpr std::string_view kDataFolder = "data";
inline constexpr std::string_view kStoreRootFolder = "Horalux";

// Where the installer reads and writes.
struct StoreLocations {
    std::filesystem::path appFolder;   // "AppPath": the shipped files
    std::filesystem::path dataParent;  // the folder the data folder is made in
    std::filesystem::path dataFolder;
    std::filesystem::path store;
    std::filesystem::path blankStore;
    std::filesystem::path homePage;
};

// The data folder belongs in the installation folder; a user who may not write there (an ordinary user of
// a system-wide installation) gets it in their own `userFolder` ($XDG_DATA_HOME/horalux) instead.
StoreLocations locateStore(const std::filesystem::path& appFolder, bool appFolderWritable,
                           const std::filesystem::path& userFolder);

// The user's own Horalux folder: $XDG_DATA_HOME/horalux, else ~/.local/share/horalux; empty without either.
std::filesystem::path userDataFolder();

// True when something in `folder` (file or folder) has a name beginning with "data"; such a name keeps the
// data folder from being made.
bool hasDataNamedEntry(const std::filesystem::path& folder);

// "copy_<month>_<day>-<hour>_<minute>.pst" from the local time, in decimal without leading zeros.
std::string backupFileName(base::DateTime now);

// The backup's path in `folder`: the time's name, or when a file of that name exists already (a second
// reinstallation within the minute) the first free one of "copy_..._2.pst", "_3" and so on, so an earlier
// backup is never replaced.
std::filesystem::path freeBackupPath(const std::filesystem::path& folder, base::DateTime now);

// True when the store is open in a program: the store's write-ahead log beside it lives only while a
// program has the file open (or after one ended without closing it), and a copy of the file alone would
// miss what the log holds.
bool storeInUse(const std::filesystem::path& store);

struct StoreInstallerEnvironment {
    std::shared_ptr<host::MessageService> messages;
    base::Clock clock = base::systemClock();
    HostConnector connectHost = connectDesktopHost;
    // The installation folder as recorded ("AppPath"); empty when Horalux is not installed.
    std::string appPath;
    bool appFolderWritable = true;
    std::filesystem::path userFolder;
};

enum class InstallOutcome {
    Installed,  // the empty store is in place, in the profile, with its home page
    Declined,   // the user answered No to replacing the store: nothing changed
    Cancelled,  // nobody answered a box: nothing changed
    Failed,     // `error` says what went wrong; the old store is as it was when `storeReplaced` is false
};

struct InstallResult {
    InstallOutcome outcome = InstallOutcome::Failed;
    StoreLocations locations;
    std::optional<std::filesystem::path> backup;
    bool storeReplaced = false;
    std::string error;
    std::vector<std::string> notes;  // steps that were skipped, for the person running the installer

    // 0 installed or declined, 1 otherwise.
    int exitCode() const;
};

InstallResult installStore(const StoreInstallerEnvironment& environment);

}  // namespace horalux::setup
