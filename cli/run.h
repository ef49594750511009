// Running the horalux command line: the wiring of the host's services, and the one mapping of errors to
// exit codes (2 for usage errors, a command's own code otherwise), shared by main and the in-process tests.
#pragma once

#include <ostream>

namespace horalux::cli {

// Settings come from the registry files; a damaged settings file is told on stderr once.
void installCommandLineServices();

// Parses and runs one command line. Help and usage text go to `out` and `err` as CLI11 writes them; an
// error's message goes to `err` as "horalux: ...". Returns the exit code.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace horalux::cli
