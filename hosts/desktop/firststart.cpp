// The first-start offer.
#include "hosts/desktop/firststart.h"

#include "addin/core/addinregistration.h"
#include "addin/settings/settingsstore.h"
#include "hosts/desktop/addinloader.h"
#include "hosts/headless/profileopener.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>

namespace horalux::desktop {
namespace {

// The store the installer fills in. When this file is not in the installation's folder, no offer
// is made.
constexpr const char* kBlankStore = "blank.pst";
constexpr const char* kAddInLibrary = "libhoralux.so";

// Joins with exactly one slash: "/opt/x" and "/opt/x/" both give "/opt/x/blank.pst", and an empty
// folder gives the bare name.
std::string inFolder(const std::string& folder, const char* name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

// Four checks, in this order, lead to NotOffered before the user is asked anything: the profile
// already lists a store, there is no AppPath, the blank store is missing, or no installer was
// found. The error_code overload of is_regular_file does not throw, so an unreadable path counts
// as missing.
FirstStartOutcome offerFirstStore(const FirstStartEnvironment& environment) {
    std::error_code ec;
    if (!environment.profileStores().empty() || environment.appPath.empty() ||
        !std::filesystem::is_regular_file(inFolder(environment.appPath, kBlankStore), ec) ||
        environment.storeInstaller.empty()) {
        return FirstStartOutcome::NotOffered;
    }
    // Any answer other than Yes is Declined, and nothing has been changed by then.
    if (environment.messages->messageBox(kFirstStartText, "Horalux", host::MessageButtons::YesNo,
                                         host::MessageIcon::Question) != host::MessageResult::Yes) {
        return FirstStartOutcome::Declined;
    }
    const std::string library = inFolder(environment.appPath, kAddInLibrary);
    // Registration is tried only when the add-in is not registered yet and its library file
    // exists. If registering fails, the user is only warned and the store is still installed, so
    // the outcome can be Installed while the menu is absent.
    if (!environment.addInRegistered() && std::filesystem::is_regular_file(library, ec) &&
        !environment.registerAddIn(library)) {
        environment.messages->messageBox(
            "The Horalux add-in could not be turned on for you, so its menu will be "
            "missing. Run `horalux setup --addin " +
                library + "` to try again.",
            "Horalux", host::MessageButtons::Ok, host::MessageIcon::Exclamation);
    }
    const StoreInstallerRun run = environment.runStoreInstaller(environment.storeInstaller);
    // Any nonzero code counts as failure, including -1 when the installer never started or
    // crashed. Its output, when there is any, follows the message after a blank line.
    if (run.exitCode != 0) {
        std::string text = "Your Horalux store could not be installed.";
        if (!run.output.empty()) {
            text += "\n\n" + run.output;
        }
        environment.messages->messageBox(text, "Horalux", host::MessageButtons::Ok,
                                         host::MessageIcon::Exclamation);
        return FirstStartOutcome::Failed;
    }
    return FirstStartOutcome::Installed;
}

// The folder beside the program is tried first, then the build tree's setup folder two levels up.
// The first regular file found is returned with its ".." parts folded away. An empty path means
// neither exists, and offerFirstStore then makes no offer.
std::filesystem::path findStoreInstaller(const std::filesystem::path& programFolder) {
    std::error_code ec;
    for (const std::filesystem::path& candidate :
         {programFolder / "storeprep", programFolder / ".." / ".." / "setup" / "storeprep" / "storeprep"}) {
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate.lexically_normal();
        }
    }
    return {};
}

FirstStartEnvironment desktopFirstStartEnvironment(std::shared_ptr<host::MessageService> messages) {
    FirstStartEnvironment environment;
    environment.messages = std::move(messages);
    // The profile is read at each call, not once here.
    environment.profileStores = [] { return userProfile()->load(); };
    environment.appPath = settings::ReadSetting(host::SettingsScope::Machine, "AppPath");
    environment.storeInstaller = findStoreInstaller(QCoreApplication::applicationDirPath().toStdString());
    environment.runStoreInstaller = [](const std::filesystem::path& program) {
        QProcess process;
        process.start(QString::fromStdString(program.string()), {"--yes"});
        StoreInstallerRun run;
        // The wait has no time limit. When the program cannot start, exitCode stays -1 and the
        // output carries Qt's error text.
        if (!process.waitForStarted() || !process.waitForFinished(-1)) {
            run.output = process.errorString().toStdString();
            return run;
        }
        // Only standard error is kept, trimmed; standard output is not read.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = process.readAllStandardError().trimmed().toStdString();
        return run;
    };
    environment.addInRegistered = [] {
        const auto addIns = registeredAddIns();
        // Registration is recognised only by the connect ProgID.
        return std::any_of(addIns.begin(), addIns.end(),
                           [](const RegisteredAddIn& addIn) { return addIn.progId == core::kConnectProgId; });
    };
    environment.registerAddIn = [](const std::string& library) { return core::registerAddIn(library); };
    return environment;
}

}  // namespace horalux::desktop
