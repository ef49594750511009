// horalux store create FILE: writes the empty store with the "Horalux" folder tree (never over a file).
#include "cli/command.h"
#include "platform/store/blankstore.h"

#include <iostream>
#include <memory>

namespace horalux::cli {

void registerStoreCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("store", "Personal folders files");
    command->require_subcommand(1);
    auto file = std::make_shared<std::string>();
    CLI::App* create = command->add_subcommand("create", "Create an empty store with the Horalux folders");
    create->add_option("FILE", *file, "The new store file (must not exist)")->required();
    create->callback([file] {
        try {
            store::createBlankStore(*file);
        } catch (const std::exception& e) {
            throw CommandError(e.what());
        }
        std::cout << "created " << *file << '\n';
    });
}

}  // namespace horalux::cli
