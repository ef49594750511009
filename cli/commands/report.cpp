// `horalux report NAME|--position N [--from DATE] [--to DATE] [--select TEXT] [-o FILE] [--pdf] [--open]`:
// runs a stored report as the Create Report dialog's "Ok" does and prints the path of the written workbook
// (and of its PDF).
#include "addin/reports/reportdefinition.h"
#include "addin/reports/reportperiod.h"
#include "addin/reports/reportservices.h"
#include "base/isodate.h"
#include "base/text.h"
#include "cli/command.h"
#include "cli/commands/pdfexport.h"
#include "cli/commands/reportrun.h"
#include "cli/commands/setup.h"

#include <fmt/format.h>
#include <unistd.h>

#include <iostream>

namespace horalux::cli {

namespace {

// Holds every value the report command's options write into. It is shared with the callback, so
// the parsed values outlive registerReportCommand. A position of -1 means --position was not
// given.
struct ReportArguments {
    std::string name;
    int position = -1;
    std::string from;
    std::string to;
    std::string select;
    std::string output;
    bool pdf = false;
    bool open = false;
};

// With --position, the definition at that index is read directly. Otherwise the list names are
// compared without regard to case, in list order, and the first one whose definition reads is
// returned. A matching name whose definition cannot be read is passed over, so a later entry with
// the same name can still be found.
reports::ReportDefinition findReport(const std::string& appPath, const ReportArguments& args) {
    if (args.position >= 0) {
        if (auto report = reports::readReportAt(appPath, args.position)) {
            return *report;
        }
        throw CommandError(
            fmt::format("there is no report at position {} (see `horalux reports`)", args.position));
    }
    reports::ReportList list;
    list.FillReportList(appPath);
    for (std::size_t i = 0; i < list.names().size(); ++i) {
        const std::string& name = list.names()[i];
        if (base::equalsIgnoreCase(name, args.name)) {
            if (auto report = reports::readReportAt(appPath, static_cast<int>(i))) {
                return *report;
            }
        }
    }
    throw CommandError(fmt::format("there is no report named \"{}\" (see `horalux reports`)", args.name));
}

// An empty option text means the option was left out, so the fallback is used. Text that does not
// parse as an ISO date, such as "--from yesterday", ends the run with exit status 2.
base::DateTime dateArgument(const std::string& text, const char* option, base::DateTime fallback) {
    if (text.empty()) {
        return fallback;
    }
    if (auto date = base::parseIsoDate(text)) {
        return *date;
    }
    throw CommandError(fmt::format("{} {}: expected a date written YYYY-MM-DD", option, text), 2);
}

}  // namespace

void registerReportCommand(CLI::App& app) {
    auto* command =
        app.add_subcommand("report", "Run a stored report into an .xlsx workbook and print its path");
    auto args = std::make_shared<ReportArguments>();
    auto* name = command->add_option("name", args->name, "Report name, as `horalux reports` lists it");
    auto* position = command->add_option("--position", args->position, "Report list position (from 0)");
    // CLI11 refuses a command line that gives both a name and --position. Giving neither is caught
    // in the callback.
    name->excludes(position);
    command->add_option("--from", args->from,
                        "First day of the period, YYYY-MM-DD (default: this month's first)");
    command->add_option("--to", args->to, "Last day of the period, YYYY-MM-DD (default: this month's last)");
    command->add_option("--select", args->select, "Narrowing: \"All\", a code, or \"CODE (Name)\"");
    command->add_option("-o,--output", args->output,
                        "Workbook file to write (default: from name and period); NAME.pdf writes "
                        "NAME.xlsx and its PDF");
    command->add_flag("--pdf", args->pdf,
                      "Also write a PDF beside the workbook with LibreOffice (exit status 3 when it cannot)");
    command->add_flag("--open", args->open, "Open the result with the desktop's default application");
    command->callback([args] {
        // Neither selector was given, so there is nothing for findReport to look up.
        if (args->name.empty() && args->position < 0) {
            throw CommandError("name a report or give --position (see `horalux reports`)", 2);
        }
        // The installation must be recorded and its definitions readable before findReport reads
        // them. Otherwise a database error would surface as a missing report.
        const std::string appPath = requireAppPath();
        readableDefinitions(appPath);
        const reports::ReportDefinition report = findReport(appPath, *args);
        // The default period comes from localNow, so a clock installed with setClock fixes what
        // "this month" means.
        const auto [monthBegin, monthEnd] = reports::currentMonthPeriod(localNow());
        ReportRun run;
        run.report = report;
        run.begin = dateArgument(args->from, "--from", monthBegin);
        run.end = dateArgument(args->to, "--to", monthEnd);
        run.select = args->select;
        run.output = args->output;
        // takePdfOutputName stays on the left of ||, so it is called with run.output on every run.
        // Placed on the right, it would be skipped whenever --pdf is set.
        run.pdf = takePdfOutputName(run.output) || args->pdf;
        const std::string workbook = runReportForUser(run);
        // The workbook's path is printed before deliverReport runs, so it reaches stdout whatever
        // the PDF or open step then does.
        std::cout << workbook << '\n';
        deliverReport(workbook, run.pdf, args->open);
    });
}

}  // namespace horalux::cli
