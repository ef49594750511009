// horalux duration TEXT: the minutes of a typed duration and the duration in words, as the forms show them.
#include "addin/core/durationservices.h"
#include "addin/host/settings.h"
#include "cli/command.h"

#include <iostream>
#include <memory>

namespace horalux::cli {

void registerDurationCommand(CLI::App& app) {
    auto text = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand("duration",
                                           "Print the minutes of a typed duration, a tab, and the duration "
                                           "in words (\"1,5h\" -> 90\t1.5 hours)");
    command
        ->add_option(
            "TEXT", *text,
            "The duration as typed, e.g. 90, 1,5h, \"0.5 days\" (put -- before a text starting with -)")
        ->required();
    command->callback([text] {
        const base::RegionalSettings regional = host::settingsService()->regionalSettings();
        std::cout << core::intGetDuration(*text) << '\t' << core::strGetDuration(*text, regional) << '\n';
    });
}

}  // namespace horalux::cli
