// The subcommands of `horalux add`, one group per file, and what they share: the new item's defaults, the
// reference lists its codes are checked against, and the item record's first problem as the error.
#pragma once

#include "addin/items/itemrecord.h"
#include "cli/command.h"
#include "cli/commands/storesession.h"

#include <string_view>
#include <vector>

namespace horalux::cli {

void addReferenceCommands(CLI::App& add);
void addAmountCommands(CLI::App& add);
void addEntryCommands(CLI::App& add);

// The user's Default_ settings and the local time of the installed clock (tests fix "now"), as the entry
// forms take them.
items::NewItemDefaults newItemDefaults();
// The codes of the lists of `kinds`, read from the profile's folders.
items::KnownCodes knownCodes(const StoreSession& session, const std::vector<items::ItemKind>& kinds);
// Refuses a record with problems: its first message, an unknown or taken code with exit code 1 (with the
// way out for an unknown one), any other problem as bad input with exit code 2.
void refuseProblems(const items::FieldErrors& errors);
// An amount or count typed on the command line ("12.50" or "12,50"); `what` names the option.
double readCliNumber(std::string_view text, std::string_view what);

}  // namespace horalux::cli
