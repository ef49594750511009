// The one list of the horalux command's commands.
#include "cli/command.h"

namespace horalux::cli {

void registerStoreCommand(CLI::App& app);
void registerProfileCommand(CLI::App& app);
void registerAddCommand(CLI::App& app);
void registerListCommand(CLI::App& app);
void registerFolderPathCommand(CLI::App& app);
void registerAmountCommand(CLI::App& app);

void registerAllCommands(CLI::App& app) {
    const RegisterCommand commands[] = {
        registerStoreCommand, registerProfileCommand,    registerAddCommand,
        registerListCommand,  registerFolderPathCommand, registerAmountCommand,
    };
    for (RegisterCommand add : commands) {
        if (add != nullptr) {
            add(app);
        }
    }
}

}  // namespace horalux::cli
