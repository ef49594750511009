// horalux add ...: new items in the profile's stores. Each command writes one item, which is saved
// whole or not at all; codes are checked against their lists first.
#include "cli/commands/addcommands.h"

namespace horalux::cli {

void registerAddCommand(CLI::App& app) {
    CLI::App* add =
        app.add_subcommand("add", "Add a reference item, a dated amount, a time entry or an expense");
    add->require_subcommand(1);
    addReferenceCommands(*add);
    addAmountCommands(*add);
    addEntryCommands(*add);
}

}  // namespace horalux::cli
