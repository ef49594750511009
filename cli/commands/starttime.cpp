// horalux start-time TEXT: a typed start time normalised to hours, ":" and two-digit minutes.
#include "addin/core/durationservices.h"
#include "addin/host/settings.h"
#include "cli/command.h"

#include <iostream>
#include <memory>

namespace horalux::cli {

void registerStartTimeCommand(CLI::App& app) {
    auto text = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(
        "start-time", "Print a typed start time normalised (\"9:5\" -> 9:05; 0:00 when unreadable)");
    command->add_option("TEXT", *text, "The start time as typed, e.g. 9:5 or 09:30")->required();
    command->callback([text] {
        std::cout << core::strGetStartTime(*text, host::settingsService()->regionalSettings()) << '\n';
    });
}

}  // namespace horalux::cli
