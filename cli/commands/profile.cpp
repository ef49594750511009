// horalux profile add FILE | list: the ordered list of store files the namespace opens.
#include "cli/command.h"
#include "platform/store/personalstore.h"
#include "platform/store/registryprofile.h"

#include <iostream>
#include <memory>

namespace horalux::cli {

void registerProfileCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("profile", "The stores the add-in opens, in order");
    command->require_subcommand(1);
    auto file = std::make_shared<std::string>();
    CLI::App* add = command->add_subcommand("add", "Add a store file to the profile (AddStore)");
    add->add_option("FILE", *file, "An existing store file")->required();
    add->callback([file] {
        try {
            store::StoreNameSpace(std::make_shared<store::RegistryProfileStorage>()).AddStore(*file);
        } catch (const std::exception& e) {
            throw CommandError(e.what());
        }
    });
    CLI::App* list =
        command->add_subcommand("list", "Print each store file of the profile, a tab, and its name");
    list->callback([] {
        bool allOpen = true;
        for (const std::string& path : store::RegistryProfileStorage().load()) {
            try {
                const std::string name = store::PersonalStore::open(path)->displayName();
                std::cout << path << '\t' << name << '\n';
            } catch (const std::exception& e) {
                std::cout << path << "\t(skipped)\n";
                std::cerr << "horalux: " << e.what() << '\n';
                allOpen = false;
            }
        }
        if (!allOpen) {
            std::cout.flush();
            throw CommandError("some stores of the profile cannot be opened", 3);
        }
    });
}

}  // namespace horalux::cli
