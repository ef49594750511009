// horalux profile add FILE|URI | remove FILE|URI | list: the ordered list of store files and team store
// addresses the namespace opens.
#include "cli/command.h"
#include "hosts/headless/profileopener.h"

#include <iostream>
#include <memory>

namespace horalux::cli {

void registerProfileCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("profile", "The stores the add-in opens, in order");
    command->require_subcommand(1);
    auto file = std::make_shared<std::string>();
    CLI::App* add =
        command->add_subcommand("add", "Add a store file or team store to the profile (AddStore)");
    add->add_option("FILE|URI", *file,
                    "An existing store file, or a team store's postgresql:// address without a password")
        ->required();
    add->callback([file] {
        try {
            store::StoreNameSpace(desktop::userProfile()).AddStore(*file);
        } catch (const std::exception& e) {
            throw CommandError(e.what());
        }
    });
    auto removed = std::make_shared<std::string>();
    CLI::App* remove = command->add_subcommand(
        "remove", "Take a store out of the profile (the store itself is left as it is)");
    remove->add_option("FILE|URI", *removed, "A store the profile lists, whether or not it can be opened")
        ->required();
    remove->callback([removed] {
        // An address with a password can only be in the profile if someone wrote it there by hand: it is
        // taken out all the same, and never repeated.
        std::string listed;
        std::string refused;
        try {
            listed = store::profilePath(*removed);
        } catch (const std::exception& e) {
            refused = e.what();
            listed = "the address";
        }
        if (!desktop::removeFromProfile(*desktop::userProfile(), *removed)) {
            throw CommandError(refused.empty() ? listed + " is not in the profile" : refused);
        }
        std::cout << "removed " << listed << " from the profile\n";
    });
    CLI::App* list = command->add_subcommand(
        "list", "Print each store of the profile (file or address), a tab, and its name");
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
