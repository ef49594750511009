// The store installer's steps. Unlike the installer this one descends from, a failing copy ends the run
// with its reason: carrying on after a failed backup would overwrite the only copy of the user's data.
#include "setup/storeprep/storeinstaller.h"

#include "base/atomicfile.h"
#include "base/text.h"
#include "platform/store/profile.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <exception>

namespace horalux::setup {
namespace {

using host::MessageButtons;
using host::MessageIcon;
using host::MessageResult;

// Strips trailing slashes but keeps a lone "/"; "/opt/horalux//" becomes "/opt/horalux".
std::filesystem::path withoutTrailingSlash(const std::filesystem::path& folder) {
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// The root folder of the store just added: found by its place in the profile where the namespace can tell
// (a second store whose root is also "Horalux" must not get the home page), else by name.
std::shared_ptr<host::MAPIFolder> rootFolderOf(host::NameSpace& nameSpace,
                                               const std::filesystem::path& store) {
    auto folders = nameSpace.Folders();
    // Only a StoreNameSpace tells which open store a root belongs to; paths are compared in their
    // profile form on both sides.
    if (const auto* stores = dynamic_cast<const store::StoreNameSpace*>(&nameSpace)) {
        const std::string wanted = store::profilePath(store.string());
        const auto& open = stores->stores();
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (store::profilePath(open[i]->path().string()) == wanted) {
                // Folders is counted from 1, so the root of stores()[i] is item i + 1; this
                // depends on Folders listing roots in the order of stores().
                auto root = folders->Item(static_cast<std::int32_t>(i + 1));
                if (base::equalsIgnoreCase(root->Name(), kStoreRootFolder)) {
                    return root;
                }
                // The matching store's root has another name: throwing instead of looking it up by
                // name keeps the home page off a different store's "Horalux" root.
                throw host::AutomationError(fmt::format("the store {} has no root folder named \"{}\"",
                                                        store.string(), kStoreRootFolder));
            }
        }
    }
    // Reached for other namespaces, or when no open store has the added path.
    return folders->Item(kStoreRootFolder);
}

// Takes the result by value so locations, backup and notes gathered so far stay in what is
// returned.
InstallResult failed(InstallResult result, std::string error) {
    result.outcome = InstallOutcome::Failed;
    result.error = std::move(error);
    return result;
}

}  // namespace

int InstallResult::exitCode() const {
    // Declined is a success because No is a valid answer; Cancelled and Failed give 1.
    return outcome == InstallOutcome::Installed || outcome == InstallOutcome::Declined ? 0 : 1;
}

StoreLocations locateStore(const std::filesystem::path& appFolder, bool appFolderWritable,
                           const std::filesystem::path& userFolder) {
    // The user folder is used only when the app folder is not writable and a user folder is known;
    // appFolder "/opt/horalux/", not writable, user "/home/a/.local/share/horalux" gives store
    // "/home/a/.local/share/horalux/data/horalux.pst" and blank "/opt/horalux/blank.pst".
    StoreLocations where;
    where.appFolder = withoutTrailingSlash(appFolder);
    where.dataParent =
        appFolderWritable || userFolder.empty() ? where.appFolder : withoutTrailingSlash(userFolder);
    where.dataFolder = where.dataParent / kDataFolder;
    where.store = where.dataFolder / kStoreFile;
    where.blankStore = where.appFolder / kBlankStoreFile;
    where.homePage = where.appFolder / kHomePageFile;
    return where;
}

std::filesystem::path userDataFolder() {
    // XDG_DATA_HOME counts only when absolute; a relative or empty value falls through to HOME.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && *dataHome == '/') {
        return std::filesystem::path(dataHome) / "horalux";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "horalux";
    }
    // An empty result makes locateStore keep the data folder in the app folder.
    return {};
}

bool hasDataNamedEntry(const std::filesystem::path& folder) {
    std::error_code ec;
    // Any error, including a missing folder, ends the scan with false, so create_directories then
    // makes the missing parents.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A prefix match: "database" or "data.old" also count, and then no folder is made even
        // when "data" itself is absent.
        if (it->path().filename().string().starts_with(kDataFolder)) {
            return true;
        }
    }
    return false;
}

// Splits the time into its day and the time of day; 7 March 09:05 gives "copy_3_7-9_5.pst".
std::string backupFileName(base::DateTime now) {
    using namespace std::chrono;
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    return fmt::format("copy_{}_{}-{}_{}.pst", static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), time.hours().count(), time.minutes().count());
}

std::filesystem::path freeBackupPath(const std::filesystem::path& folder, base::DateTime now) {
    const std::string name = backupFileName(now);
    std::filesystem::path candidate = folder / name;
    const std::string stem = candidate.stem().string();
    std::error_code ec;
    // When "copy_3_7-9_5.pst" exists, tries "copy_3_7-9_5_2.pst", then "_3"; an error from exists
    // counts as free and ends the loop.
    for (int number = 2; std::filesystem::exists(candidate, ec); ++number) {
        candidate = folder / fmt::format("{}_{}.pst", stem, number);
    }
    return candidate;
}

bool storeInUse(const std::filesystem::path& store) {
    std::error_code ec;
    // For "horalux.pst" this looks for "horalux.pst-wal" beside it.
    return std::filesystem::exists(store.string() + "-wal", ec);
}

InstallResult installStore(const StoreInstallerEnvironment& environment) {
    InstallResult result;
    auto& messages = *environment.messages;
    const std::string title(kSetupBoxTitle);

    // Anything but Ok, such as Cancel at the end of terminal input, stops before any file is
    // touched.
    if (messages.messageBox(std::string(kStartBoxText), title, MessageButtons::Ok,
                            MessageIcon::Information) != MessageResult::Ok) {
        result.outcome = InstallOutcome::Cancelled;
        return result;
    }
    if (environment.appPath.empty()) {
        return failed(std::move(result),
                      "Horalux is not installed here: the machine setting \"AppPath\" is empty (run `horalux "
                      "setup` first)");
    }
    result.locations =
        locateStore(environment.appPath, environment.appFolderWritable, environment.userFolder);
    const StoreLocations& where = result.locations;

    // A folder that cannot be made is only a note; the blank store's copy below then fails with
    // its own reason.
    if (!hasDataNamedEntry(where.dataParent)) {
        std::error_code ec;
        std::filesystem::create_directories(where.dataFolder, ec);
        if (ec) {
            result.notes.push_back(fmt::format("the data folder {} could not be made: {}",
                                               where.dataFolder.string(), ec.message()));
        }
    }

    std::error_code ec;
    if (std::filesystem::exists(where.store, ec)) {
        const MessageResult answer = messages.messageBox(std::string(kOverwriteBoxText), title,
                                                         MessageButtons::YesNo, MessageIcon::Question);
        if (answer != MessageResult::Yes) {
            // No gives Declined, Cancel or any other answer gives Cancelled; both leave the store
            // as it was.
            result.outcome =
                answer == MessageResult::No ? InstallOutcome::Declined : InstallOutcome::Cancelled;
            return result;
        }
        // Checked only after Yes and before the backup, so an open store is neither copied nor
        // replaced.
        if (storeInUse(where.store)) {
            return failed(std::move(result),
                          fmt::format("the store {} is open in a program (a running Horalux desktop?): close "
                                      "it and install again; nothing was changed",
                                      where.store.string()));
        }
        const auto backup = freeBackupPath(where.dataFolder, environment.clock());
        try {
            base::copyFileAtomically(where.store, backup);
        } catch (const std::exception& e) {
            return failed(
                std::move(result),
                fmt::format("the store could not be backed up, so it was left as it is: {}", e.what()));
        }
        // Set only after the copy succeeded, so a backup is reported only when it exists.
        result.backup = backup;
    }

    try {
        // The new store gets the user file mode.
        base::copyFileAtomically(where.blankStore, where.store, base::userFileMode());
    } catch (const std::exception& e) {
        return failed(std::move(result), fmt::format("the empty store {} could not be copied into place: {}",
                                                     where.blankStore.string(), e.what()));
    }
    // From here on a failure leaves the old store only in the backup, which storeReplaced tells
    // the caller.
    result.storeReplaced = true;

    // The host starts only once the new file is in place, so AddStore opens the fresh store.
    const HostConnection connection = environment.connectHost();
    if (!connection.application) {
        return failed(
            std::move(result),
            fmt::format("the store {} is in place, but Horalux could not be started to add it to your "
                        "profile: {}",
                        where.store.string(), connection.problem));
    }
    try {
        auto nameSpace = connection.application->GetNamespace("MAPI");
        nameSpace->AddStore(where.store.string());
        auto root = rootFolderOf(*nameSpace, where.store);
        // The home page is always taken from the app folder, even when the store lives in the
        // user's folder.
        root->setWebViewURL(where.homePage.string());
        root->setWebViewOn(true);
    } catch (const std::exception& e) {
        return failed(
            std::move(result),
            fmt::format("the store {} is in place, but it could not be added to your profile with its "
                        "home page: {}",
                        where.store.string(), e.what()));
    }
    result.outcome = InstallOutcome::Installed;
    return result;
}

}  // namespace horalux::setup
