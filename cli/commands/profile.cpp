// horalux profile add FILE | remove FILE | list: the ordered list of store files the namespace opens.
#include "cli/command.h"
#include "hosts/headless/profileopener.h"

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
            store::StoreNameSpace(desktop::userProfile()).AddStore(*file);
        } catch (const std::exception& e) {
            throw CommandError(e.what());
        }
    });
    auto removed = std::make_shared<std::string>();
    CLI::App* remove = command->add_subcommand(
        "remove", "Take a store file out of the profile (the file itself is left as it is)");
    remove->add_option("FILE", *removed, "A file the profile lists, whether or not it can be opened")
        ->required();
    remove->callback([removed] {
        if (!desktop::removeFromProfile(*desktop::userProfile(), *removed)) {
            throw CommandError(store::profilePath(*removed) + " is not in the profile");
        }
        std::cout << "removed " << store::profilePath(*removed) << " from the profile\n";
    });
    CLI::App* list =
        command->add_subcommand("list", "Print each store file of the profile, a tab, and its name");
    list->callback([] {
        // Opened as every store command opens it, so that list shows what they will skip.
        const desktop::OpenedProfile opened = desktop::openProfile(desktop::userProfile());
        for (const store::ListedStore& listed : opened.nameSpace->listed()) {
            std::cout << listed.path << '\t' << (listed.store ? listed.store->displayName() : "(skipped)")
                      << '\n';
        }
        std::cout.flush();
        for (const std::string& problem : opened.skipped) {
            std::cerr << "horalux: " << problem << '\n';
        }
        // An empty profile is an empty list; a listed file that cannot be opened is a failure.
        if (!opened.skipped.empty()) {
            throw CommandError("some stores of the profile cannot be opened", 3);
        }
    });
}

}  // namespace horalux::cli
