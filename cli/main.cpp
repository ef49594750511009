// Entry point of the horalux command: wires the host's services, then runs the command line.
#include "cli/run.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    horalux::cli::installCommandLineServices();
    const int code = horalux::cli::runCommandLine(argc, argv, std::cout, std::cerr);
    std::fflush(stdout);
    return code;
}
