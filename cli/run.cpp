// The command line's wiring and its error-to-exit-code mapping.
#include "cli/run.h"

#include "cli/command.h"
#include "platform/registry/registry.h"
#include "platform/registry/registrysettings.h"

#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace horalux::cli {
namespace {

// A damaged settings file reads as empty and is kept aside before the next write, and one that cannot be
// read at all reads as empty too: say so once each.
void reportRegistryDamage(const registry::DamageNote& note) {
    static std::set<std::string> told;
    const std::string key = note.file.string() + (note.keptAs ? "\n" + note.keptAs->string() : std::string());
    if (!told.insert(key).second) {
        return;
    }
    if (!note.unreadable.empty()) {
        std::cerr << "horalux: note: the settings file " << note.file.string() << " cannot be read ("
                  << note.unreadable << "); its settings read as empty and nothing is stored in it\n";
    } else if (note.keptAs) {
        std::cerr << "horalux: note: the damaged settings file " << note.file.string() << " was kept as "
                  << note.keptAs->string() << "; a new one was started\n";
    } else {
        std::cerr << "horalux: note: the settings file " << note.file.string()
                  << " is damaged; its settings read as empty\n";
    }
}

}  // namespace

void installCommandLineServices() {
    registry::installRegistrySettings();
    registry::setDamageObserver(reportRegistryDamage);
}

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"Horalux: time and expense tracking"};
    app.require_subcommand(1);
    registerAllCommands(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::RequiredError& e) {
        // CLI11 checks what is missing before what is unknown; an unknown command or option is the
        // likelier mistake ("horalux nosuch", "horalux start-time -x"), so name it first.
        const std::vector<std::string> unknown = app.remaining(true);
        if (!unknown.empty()) {
            err << "horalux: unknown command or option: " << unknown.front()
                << "\nRun with --help for more information.\n";
            return 2;
        }
        app.exit(e, out, err);
        return 2;
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        return code == 0 ? 0 : 2;
    } catch (const CommandError& e) {
        err << "horalux: " << e.what() << '\n';
        return e.exitCode();
    } catch (const std::exception& e) {
        err << "horalux: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace horalux::cli
