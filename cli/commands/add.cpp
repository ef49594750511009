// horalux add ...: new items in the profile's stores. Each command builds the item's record, checks it as
// the forms do and writes it whole, or refuses it with the forms' message and writes nothing.
#include "addin/settings/settingsstore.h"
#include "cli/commands/addcommands.h"
#include "cli/commands/reportrun.h"

namespace horalux::cli {

// "add" accepts exactly one subcommand. The three helpers attach the reference, amount and entry
// subcommands to it.
void registerAddCommand(CLI::App& app) {
    CLI::App* add =
        app.add_subcommand("add", "Add a reference item, a dated amount, a time entry or an expense");
    add->require_subcommand(1);
    addReferenceCommands(*add);
    addAmountCommands(*add);
    addEntryCommands(*add);
}

// Defaults are read by name from user-scope settings, and localNow supplies the current time
// whenever one is needed.
items::NewItemDefaults newItemDefaults() {
    return items::newItemDefaults(
        [](std::string_view name) { return settings::ReadSetting(host::SettingsScope::User, name); },
        [] { return localNow(); });
}

// For each kind, every code in that kind's reference folder is collected, so checks can tell known
// codes from unknown ones.
items::KnownCodes knownCodes(const StoreSession& session, const std::vector<items::ItemKind>& kinds) {
    items::KnownCodes known;
    for (const items::ItemKind kind : kinds) {
        std::vector<std::string> codes;
        for (const items::ReferenceEntry& entry :
             items::readReferenceEntries(*session.folder(items::folderKeyOf(kind)), kind)) {
            codes.push_back(entry.code);
        }
        known.set(kind, std::move(codes));
    }
    return known;
}

// Only the first error is reported. An unknown code ends with exit code 1 and a hint about
// --force, a taken code also ends with 1, and any other problem ends with 2.
void refuseProblems(const items::FieldErrors& errors) {
    if (errors.empty()) {
        return;
    }
    const items::FieldError& first = errors.front();
    switch (first.problem) {
        case items::Problem::UnknownCode:
            throw CommandError(first.message + " Add it first, or use --force to record it anyway.");
        case items::Problem::TakenCode:
            throw CommandError(first.message);
        default:
            throw CommandError(first.message, 2);
    }
}

// The number is read with "," as the decimal mark, and text that does not parse ends the command
// with exit code 2.
double readCliNumber(std::string_view text, std::string_view what) {
    if (const auto number = items::readNumber(text, ",")) {
        return *number;
    }
    throw CommandError(std::string(what) + ": " + items::notANumberMessage(text, ","), 2);
}

}  // namespace horalux::cli
