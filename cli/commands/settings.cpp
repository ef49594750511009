// horalux settings get|set: read and write the string settings under the product key, user scope by
// default, machine scope with --machine.
#include "addin/settings/settingsstore.h"
#include "cli/command.h"
#include "platform/registry/registry.h"

#include <fmt/format.h>

#include <iostream>
#include <memory>

namespace horalux::cli {
namespace {

// scopeOf and scopeName read the same flag, so an error message names the scope that was actually
// written.
registry::Scope scopeOf(bool machine) {
    return machine ? registry::Scope::Machine : registry::Scope::User;
}

const char* scopeName(bool machine) {
    return machine ? "machine" : "user";
}

void addGet(CLI::App& settings) {
    // The values live in shared pointers because CLI11 writes through the references given here.
    // The callback keeps its own copies of the pointers after addGet returns.
    auto machine = std::make_shared<bool>(false);
    auto name = std::make_shared<std::string>();
    CLI::App* get =
        settings.add_subcommand("get", "Print a setting's value (an empty line when it is absent)");
    get->add_flag("--machine", *machine, "Read the machine scope instead of the user scope");
    get->add_option("NAME", *name, "The value name, e.g. AppPath or Default_Project")->required();
    // The value is printed as ReadSetting returns it, followed by a newline. This command has no
    // failure path of its own.
    get->callback([machine, name] { std::cout << settings::ReadSetting(scopeOf(*machine), *name) << '\n'; });
}

void addSet(CLI::App& settings) {
    auto machine = std::make_shared<bool>(false);
    auto name = std::make_shared<std::string>();
    auto value = std::make_shared<std::string>();
    CLI::App* set =
        settings.add_subcommand("set", "Store a setting's value (fails when it could not be stored)");
    set->add_flag("--machine", *machine, "Write the machine scope instead of the user scope");
    set->add_option("NAME", *name, "The value name, e.g. Default_Project")->required();
    // VALUE is required, so clearing a setting needs an explicit empty argument rather than
    // leaving VALUE out.
    set->add_option("VALUE", *value, "The text to store (\"\" clears the value)")->required();
    set->callback([machine, name, value] {
        const registry::Scope scope = scopeOf(*machine);
        // Failure is known only from WriteSetting returning false. The message then names the
        // scope and the registry file that would have held the value.
        if (!settings::WriteSetting(scope, *name, *value)) {
            throw CommandError(fmt::format("could not store the {} setting \"{}\" in {}", scopeName(*machine),
                                           *name, registry::registryFile(scope).string()));
        }
    });
}

}  // namespace

void registerSettingsCommand(CLI::App& app) {
    CLI::App* settings =
        app.add_subcommand("settings", "Read and write settings (user scope unless --machine)");
    // Exactly one of get or set must follow; otherwise CLI11 rejects the command line.
    settings->require_subcommand(1);
    addGet(*settings);
    addSet(*settings);
}

}  // namespace horalux::cli
