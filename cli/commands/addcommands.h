// The subcommands of `horalux add`, one group per file.
#pragma once

#include "cli/command.h"

namespace horalux::cli {

void addReferenceCommands(CLI::App& add);
void addAmountCommands(CLI::App& add);
void addEntryCommands(CLI::App& add);

}  // namespace horalux::cli
