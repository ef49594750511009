// Runs the horalux command line inside the test process, through the same wiring and exit-code mapping
// as main, with stdout and stderr captured.
#pragma once

#include "cli/run.h"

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
    installCommandLineServices();
    std::vector<const char*> argv{"horalux"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream error;
    auto* previous = std::cout.rdbuf(out.rdbuf());
    CliResult result;
    result.exitCode = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, error);
    std::cout.rdbuf(previous);
    result.out = out.str();
    result.error = error.str();
    return result;
}

}  // namespace horalux::cli
