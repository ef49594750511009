// The one list of the horalux command's commands.
#include "cli/command.h"

namespace horalux::cli {

void registerAllCommands(CLI::App& app) {
    const RegisterCommand commands[] = {
        nullptr,
    };
    for (RegisterCommand add : commands) {
        if (add != nullptr) {
            add(app);
        }
    }
}

}  // namespace horalux::cli
