// The one list of the horalux command's commands.
#include "cli/command.h"

namespace horalux::cli {

void registerSettingsCommand(CLI::App& app);
void registerDurationCommand(CLI::App& app);
void registerStartTimeCommand(CLI::App& app);
void registerSetupCommand(CLI::App& app);
void registerReportsCommand(CLI::App& app);

void registerAllCommands(CLI::App& app) {
    const RegisterCommand commands[] = {
        registerSettingsCommand,
        registerDurationCommand,
        registerStartTimeCommand,
        registerSetupCommand,
        registerReportsCommand,
    };
    for (RegisterCommand add : commands) {
        if (add != nullptr) {
            add(app);
        }
    }
}

}  // namespace horalux::cli
