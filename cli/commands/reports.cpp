// `horalux reports`: the stored report definitions in list order.
#include "addin/reports/reportdefinition.h"
#include "addin/reports/workingtable.h"
#include "cli/command.h"
#include "cli/commands/setup.h"

#include <fmt/format.h>

#include <filesystem>
#include <iostream>

namespace horalux::cli {

// Each line is position, tab, name, tab, kind. The position is the index that `horalux report
// --position` takes.
void registerReportsCommand(CLI::App& app) {
    auto* command = app.add_subcommand("reports", "List the report definitions: position, name, kind");
    command->callback([] {
        const std::string appPath = requireAppPath();
        const auto file = reports::reportsDatabasePath(appPath);
        // A missing definitions file is reported by its path, before readableDefinitions checks
        // the database.
        if (!std::filesystem::exists(file)) {
            throw CommandError(fmt::format("no report definitions: {} is missing", file.string()));
        }
        readableDefinitions(appPath);
        reports::ReportList list;
        list.FillReportList(appPath);
        for (std::size_t position = 0; position < list.names().size(); ++position) {
            const auto report = reports::readReportAt(appPath, static_cast<int>(position));
            // A definition that cannot be read is listed with kind "?" and the listing goes on. A
            // typeReport of 0 is plain, and any other value is cross.
            const char* kind = !report ? "?" : report->typeReport == 0 ? "plain" : "cross";
            std::cout << position << '\t' << list.names()[position] << '\t' << kind << '\n';
        }
    });
}

}  // namespace horalux::cli
