// horalux store create FILE|URI: writes the empty store with the "Horalux" folder tree (never over a file
// or an existing team store). horalux store copy FROM TO: copies every folder's items from one store into
// another, file or team store. horalux store grant URI ROLE: lets a database role use a team store.
#include "addin/host/settings.h"
#include "cli/command.h"
#include "platform/store/blankstore.h"
#include "platform/store/storecopy.h"
#include "platform/store/storeoptions.h"
#include "platform/store/teamstore.h"
#include "platform/store/teamstoreaddress.h"

#include <iostream>
#include <memory>

namespace horalux::cli {
namespace {

void addStoreCreate(CLI::App& command) {
    auto file = std::make_shared<std::string>();
    CLI::App* create = command.add_subcommand("create", "Create an empty store with the Horalux folders");
    create
        ->add_option("FILE|URI", *file,
                     "The new store file (must not exist), or a team store's postgresql:// address: an "
                     "existing database without a store, of which you become the store's owner")
        ->required();
    create->callback([file] {
        try {
            if (store::isTeamStoreAddress(*file)) {
                store::createTeamStore(*file);
            } else {
                store::createBlankStore(*file);
            }
        } catch (const std::exception& e) {
            // Every std::exception from the store layer becomes a CommandError, so failures leave
            // through the CLI's usual error path, and "created" is printed only on success.
            throw CommandError(e.what());
        }
        std::cout << "created " << *file << '\n';
    });
}

// One line per folder that held items or had to be made, then the totals.
void printStoreCopy(const store::StoreCopyResult& result, const std::string& targetName) {
    // A folder is left out only when nothing was copied, nothing was already there and it was not
    // newly made. For example, 0 copied, 0 already there and created prints a line with "new
    // folder".
    for (const store::FolderCopyCount& folder : result.folders) {
        if (folder.copied == 0 && folder.alreadyThere == 0 && !folder.created) {
            continue;
        }
        // Paths print as "\Target\Sub" with backslashes; the root folder, whose path is empty,
        // prints as "\Target". The fields are separated by tabs.
        std::cout << '\\' << targetName << (folder.path.empty() ? "" : "\\" + folder.path) << '\t'
                  << folder.copied << " copied\t" << folder.alreadyThere << " already there"
                  << (folder.created ? "\tnew folder" : "") << '\n';
    }
    // Singular only for exactly one item: 1 prints "1 item, ", while 0 and 2 print "items, ".
    std::cout << "copied " << result.copied() << (result.copied() == 1 ? " item, " : " items, ")
              << result.alreadyThere() << " already there\n";
}

void addStoreCopy(CLI::App& command) {
    auto from = std::make_shared<std::string>();
    auto to = std::make_shared<std::string>();
    CLI::App* copy = command.add_subcommand(
        "copy",
        "Copy every folder's items from one store into another; items already there are not copied again");
    copy->add_option("FROM", *from, "The store to copy from: a store file or a team store's address")
        ->required();
    copy->add_option("TO", *to, "The store to copy into: a store file or a team store's address (must exist)")
        ->required();
    // result and targetName are declared outside the try so that printing happens after the catch.
    // Only opening and copying turn failures into CommandError.
    copy->callback([from, to] {
        store::StoreCopyResult result;
        std::string targetName;
        try {
            // Both stores are opened with the same options, built from the regional settings.
            const store::StoreOptions options =
                store::optionsFor(host::settingsService()->regionalSettings());
            const auto source = store::PersonalStore::open(*from, options);
            const auto target = store::PersonalStore::open(*to, options);
            // Items the target already holds are counted as already there, not copied again.
            result = store::copyStore(*source, *target);
            targetName = target->displayName();
        } catch (const std::exception& e) {
            throw CommandError(e.what());
        }
        printStoreCopy(result, targetName);
    });
}

void addStoreGrant(CLI::App& command) {
    auto address = std::make_shared<std::string>();
    // CLI11 writes ROLE, --employee and --reporter straight into the TeamGrant handed to
    // grantTeamStore.
    auto grant = std::make_shared<store::TeamGrant>();
    CLI::App* add = command.add_subcommand(
        "grant", "Let a database role use a team store: for one employee's entries, or reading everything");
    add->add_option("URI", *address, "The team store's postgresql:// address (run as the store's owner)")
        ->required();
    add->add_option("ROLE", grant->role, "An existing database role")->required();
    CLI::Option* employee =
        add->add_option("--employee", grant->employeeCode,
                        "The employee code whose time entries and expenses the role reads and writes");
    CLI::Option* reporter =
        add->add_flag("--reporter", grant->reporter, "The role reads everything and writes nothing");
    // excludes makes CLI11 reject both options given together. The callback's count check also
    // catches neither being given: 0 + 0 is not 1, and 1 + 0 is.
    employee->excludes(reporter);
    add->callback([address, grant, employee, reporter] {
        if (employee->count() + reporter->count() != 1) {
            throw CommandError("store grant needs either --employee CODE or --reporter", 2);
        }
        // The address is checked before any connection is tried, and a wrong one is a usage error
        // with exit code 2.
        if (!store::isTeamStoreAddress(*address)) {
            throw CommandError(*address + " is not a team store's address (postgresql://...)", 2);
        }
        try {
            store::grantTeamStore(*address, *grant);
        } catch (const std::exception& e) {
            throw CommandError(e.what());
        }
        std::cout << "granted " << grant->role
                  << (grant->reporter ? " reading everything"
                                      : " the entries of employee " + grant->employeeCode)
                  << '\n';
    });
}

}  // namespace

void registerStoreCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("store", "Personal folders files and team stores");
    // Exactly one of create, copy or grant must follow `store`; a bare `horalux store` is rejected
    // by CLI11.
    command->require_subcommand(1);
    addStoreCreate(*command);
    addStoreCopy(*command);
    addStoreGrant(*command);
}

}  // namespace horalux::cli
