// Entry point of the horalux command: parses the command line and maps errors to exit codes
// (2 for usage errors, a command's own code otherwise).
#include "cli/command.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Horalux: time and expense tracking"};
    app.require_subcommand(1);
    horalux::cli::registerAllCommands(app);
    try {
        app.parse(argc, argv);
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
