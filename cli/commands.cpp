// The one list of the horalux command's commands.
#include "cli/command.h"

namespace horalux::cli {

// Each of these is defined in its own command file with the RegisterCommand signature.
void registerSettingsCommand(CLI::App& app);
void registerDurationCommand(CLI::App& app);
void registerStartTimeCommand(CLI::App& app);
void registerStoreCommand(CLI::App& app);
void registerProfileCommand(CLI::App& app);
void registerAddCommand(CLI::App& app);
void registerListCommand(CLI::App& app);
void registerFolderPathCommand(CLI::App& app);
void registerAmountCommand(CLI::App& app);
void registerSetupCommand(CLI::App& app);
void registerReportsCommand(CLI::App& app);
void registerReportCommand(CLI::App& app);
void registerDemoCommand(CLI::App& app);
void registerStartCommand(CLI::App& app);
void registerStopCommand(CLI::App& app);
void registerStatusCommand(CLI::App& app);
void registerWeekCommand(CLI::App& app);

// The array order, not the declaration order, sets the --help listing: start, stop, status and
// week come right after list.
void registerAllCommands(CLI::App& app) {
    // clang-format off
    const RegisterCommand commands[] = {
        registerSettingsCommand,
        registerDurationCommand,
        registerStartTimeCommand,
        registerStoreCommand,
        registerProfileCommand,
        registerAddCommand,
        registerListCommand,
        registerStartCommand,
        registerStopCommand,
        registerStatusCommand,
        registerWeekCommand,
        registerFolderPathCommand,
        registerAmountCommand,
        registerSetupCommand,
        registerReportsCommand,
        registerReportCommand,
        registerDemoCommand,
    };
    // clang-format on
    for (RegisterCommand add : commands) {
        // A null entry is skipped instead of called.
        if (add != nullptr) {
            add(app);
        }
    }
}

}  // namespace horalux::cli
