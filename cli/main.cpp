// Entry point of the horalux command: parses the command line and maps errors to exit codes
// (2 for usage errors, a command's own code otherwise).
#include "cli/command.h"
#include "platform/registry/registry.h"

#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

// A damaged settings file reads as empty and is kept aside before the next write: say so once each.
void reportRegistryDamage(const horalux::registry::DamageNote& note) {
    static std::set<std::string> told;
    const std::string key = note.file.string() + (note.keptAs ? "\n" + note.keptAs->string() : std::string());
    if (!told.insert(key).second) {
        return;
    }
    if (note.keptAs) {
        std::cerr << "horalux: note: the damaged settings file " << note.file.string() << " was kept as "
                  << note.keptAs->string() << "; a new one was started\n";
    } else {
        std::cerr << "horalux: note: the settings file " << note.file.string()
                  << " is damaged; its settings read as empty\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Horalux: time and expense tracking"};
    app.require_subcommand(1);
    horalux::cli::registerAllCommands(app);
    horalux::registry::setDamageObserver(reportRegistryDamage);
    try {
        app.parse(argc, argv);
    } catch (const CLI::RequiredError& e) {
        // CLI11 checks what is missing before what is unknown; an unknown command or option is the
        // likelier mistake ("horalux nosuch", "horalux start-time -x"), so name it first.
        const std::vector<std::string> unknown = app.remaining(true);
        if (!unknown.empty()) {
            std::cerr << "horalux: unknown command or option: " << unknown.front()
                      << "\nRun with --help for more information.\n";
            return 2;
        }
        app.exit(e);
        return 2;
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    } catch (const horalux::cli::CommandError& e) {
        std::cerr << "horalux: " << e.what() << '\n';
        return e.exitCode();
    } catch (const std::exception& e) {
        std::cerr << "horalux: " << e.what() << '\n';
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
