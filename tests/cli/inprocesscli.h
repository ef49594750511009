// Runs the horalux command line inside the test process: stdout captured, CommandError and parse errors
// turned into exit codes as main does.
#pragma once

#include "cli/command.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace horalux::cli {

struct CliResult {
    int exitCode = 0;
    std::string out;
    std::string error;
};

inline CliResult runCli(const std::vector<std::string>& args) {
    CLI::App app{"horalux"};
    app.require_subcommand(1);
    registerAllCommands(app);
    std::ostringstream out;
    auto* previous = std::cout.rdbuf(out.rdbuf());
    CliResult result;
    try {
        std::vector<const char*> argv{"horalux"};
        for (const std::string& arg : args) {
            argv.push_back(arg.c_str());
        }
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CommandError& e) {
        result.exitCode = e.exitCode();
        result.error = e.what();
    } catch (const CLI::ParseError& e) {
        result.exitCode = 2;
        result.error = e.what();
    } catch (const std::exception& e) {
        result.exitCode = 1;
        result.error = e.what();
    }
    std::cout.rdbuf(previous);
    result.out = out.str();
    return result;
}

}  // namespace horalux::cli
