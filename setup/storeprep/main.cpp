// storeprep: installs the empty Horalux store for the user running it: into the installation's data folder
// (or the user's own, when the installation is not theirs to write), into the profile, with the home page.
// Boxes are graphical with a display, prompts on a terminal otherwise; --yes / --no answer them unattended.
#include "addin/settings/settingsstore.h"
#include "platform/registry/registrysettings.h"
#include "setup/automation/setupmessages.h"
#include "setup/storeprep/storeinstaller.h"

#include <unistd.h>
#include <CLI/CLI.hpp>
#include <QApplication>
#include <QCoreApplication>

#include <iostream>
#include <memory>

namespace {

using namespace horalux;

void printResult(const setup::InstallResult& result) {
    for (const std::string& note : result.notes) {
        std::cerr << "storeprep: note: " << note << '\n';
    }
    switch (result.outcome) {
        case setup::InstallOutcome::Installed:
            if (result.backup) {
                std::cout << "backup    " << result.backup->string() << '\n';
            }
            std::cout << "installed " << result.locations.store.string() << '\n';
            std::cout << "home page " << result.locations.homePage.string() << '\n';
            break;
        case setup::InstallOutcome::Declined:
            std::cout << "kept      " << result.locations.store.string() << " (nothing was changed)\n";
            break;
        case setup::InstallOutcome::Cancelled:
            std::cerr
                << "storeprep: no answer, nothing was installed (--yes or --no answer the questions for an "
                   "unattended installation)\n";
            break;
        case setup::InstallOutcome::Failed:
            if (result.backup) {
                std::cerr << "storeprep: the old store was kept as " << result.backup->string() << '\n';
            }
            std::cerr << "storeprep: " << result.error << '\n';
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Installs an empty Horalux store for you: into the installation's data folder (or your own "
        "$XDG_DATA_HOME/horalux/data when you may not write into the installation), backing up a "
        "store that is there when you agree, adds it to your profile and shows the Horalux home page "
        "on its folder \"Horalux\".",
        "storeprep"};
    bool yes = false;
    bool no = false;
    auto* yesFlag = app.add_flag("--yes", yes, "Answer every question with Yes (unattended installation)");
    app.add_flag("--no", no, "Answer every question with No: an existing store stays as it is")
        ->excludes(yesFlag);
    CLI11_PARSE(app, argc, argv);

    const setup::AskingMode mode = setup::chooseAskingMode(yes, no, setup::displayAvailable());
    // A graphical box needs the widgets' application object; the host needs at least the core one.
    std::unique_ptr<QCoreApplication> qtApp;
    int qtArgc = 1;
    if (mode == setup::AskingMode::Graphical) {
        qtApp = std::make_unique<QApplication>(qtArgc, argv);
    } else {
        qtApp = std::make_unique<QCoreApplication>(qtArgc, argv);
    }
    qtApp->setApplicationName("Horalux");

    host::setSettingsService(std::make_shared<registry::RegistrySettings>());
    setup::StoreInstallerEnvironment environment;
    environment.messages = setup::makeMessageService(mode);
    environment.appPath = settings::ReadSetting(host::SettingsScope::Machine, "AppPath");
    environment.appFolderWritable =
        !environment.appPath.empty() && ::access(environment.appPath.c_str(), W_OK) == 0;
    environment.userFolder = setup::userDataFolder();
    const setup::InstallResult result = setup::installStore(environment);
    printResult(result);
    return result.exitCode();
}
