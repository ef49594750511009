// The desktop's first start for a user of an installation who has no store yet (an ordinary user of a
// system-wide installation, whose installer only set up the person who ran it): it offers to run the store
// installer for them, and turns the installation's add-in on for them, so that they end in their own empty
// Horalux store with its menu.
#pragma once

#include "addin/host/uiservices.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace horalux::desktop {

inline constexpr const char* kFirstStartText =
    "You have no Horalux store yet. Install an empty Horalux store for you now?\n\n"
    "It is made in your own data folder and opens here with the Horalux home page.";

// What the store installer said, run unattended.
struct StoreInstallerRun {
    int exitCode = -1;  // -1 when it could not be started
    std::string output;
};

struct FirstStartEnvironment {
    std::shared_ptr<host::MessageService> messages;
    // The store files the user's profile lists.
    std::function<std::vector<std::string>()> profileStores;
    // The installation's folder ("AppPath"), empty when there is none.
    std::string appPath;
    // The store installer program; empty when none came with this desktop.
    std::filesystem::path storeInstaller;
    std::function<StoreInstallerRun(const std::filesystem::path& program)> runStoreInstaller;
    // Whether the user has the Horalux add-in registered, and registering the installation's library.
    std::function<bool()> addInRegistered;
    std::function<bool(const std::string& library)> registerAddIn;
};

enum class FirstStartOutcome {
    NotOffered,  // the profile has a store, or there is nothing to install from
    Declined,
    Installed,
    Failed,  // the user was told why
};

FirstStartOutcome offerFirstStore(const FirstStartEnvironment& environment);

// The store installer beside this program (an installation's bin folder) or in the build tree.
std::filesystem::path findStoreInstaller(const std::filesystem::path& programFolder);

// The user's: profile, settings, the store installer run with --yes through QProcess, the add-in
// registration.
FirstStartEnvironment desktopFirstStartEnvironment(std::shared_ptr<host::MessageService> messages);

}  // namespace horalux::desktop
