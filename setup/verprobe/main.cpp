// verprobe: records which host release family is installed ("2000", "XP" or "none") as the machine-wide
// setting "Version_Outlook", and prints it.
#include "platform/registry/registry.h"
#include "platform/registry/registrysettings.h"
#include "setup/verprobe/versionprobe.h"

#include <CLI/CLI.hpp>
#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv) {
    using namespace horalux;
    CLI::App app{
        "Asks the Horalux host for its version and records \"2000\", \"XP\" or \"none\" as the "
        "machine setting \"Version_Outlook\".",
        "verprobe"};
    CLI11_PARSE(app, argc, argv);
    // Qt keeps a reference to argc, so it must outlive qtApp; a count of 1 hands Qt only the
    // program name, not the CLI options.
    int qtArgc = 1;
    QCoreApplication qtApp(qtArgc, argv);
    // Set before the probe so the value is recorded through the registry settings; a failed write
    // is reported with the machine registry file's path.
    host::setSettingsService(std::make_shared<registry::RegistrySettings>());
    const setup::ProbeResult result = setup::probeVersion(setup::connectDesktopHost);
    if (!result.recorded) {
        std::cerr << "verprobe: \"" << setup::kVersionSetting << "\" could not be written to "
                  << registry::registryFile(registry::Scope::Machine).string() << '\n';
        return 1;
    }
    std::cout << setup::kVersionSetting << ' ' << result.value << '\n';
    return 0;
}
