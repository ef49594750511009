// Running a stored report for a person at a terminal.
#include "cli/commands/reportrun.h"

#include "addin/core/folderresolution.h"
#include "addin/items/codename.h"
#include "addin/reports/extractionrules.h"
#include "addin/reports/reportcodes.h"
#include "addin/reports/reportperiod.h"
#include "addin/reports/reportservices.h"
#include "addin/settings/settingsstore.h"
#include "base/clock.h"
#include "base/isodate.h"
#include "cli/command.h"
#include "cli/commands/pdfexport.h"
#include "cli/commands/reporttarget.h"
#include "cli/commands/storesession.h"
#include "platform/workbook/package.h"
#include "platform/workbook/workbookapp.h"

#include <fmt/format.h>
#include <unistd.h>

#include <iostream>

namespace horalux::cli {

namespace {

// "All", "CODE (Name)" as the dialog's narrowing list shows it, or empty for a report without narrowing.
std::string narrowingText(const ReportRun& run, StoreSession& session) {
    const std::optional<reports::NarrowingList> list = reports::narrowingList(run.report.selectedField);
    if (!list) {
        if (!run.select.empty() && run.select != "All") {
            throw CommandError(
                fmt::format("the report \"{}\" offers no narrowing; leave out --select", run.report.name), 2);
        }
        return {};
    }
    if (run.select.empty() || run.select == "All") {
        return "All";
    }
    // The whole text as a code first, so that a code with parentheses of its own ("AB(2)") is taken as
    // it stands; then "CODE (Name)" read from the right, as the narrowing list writes it.
    const std::string_view folderKey = items::folderKeyOf(list->kind);
    const auto folderItems = session.folder(folderKey)->Items();
    auto item = folderItems->Find("[Mileage] = " + base::filterQuoted(run.select));
    if (const std::string code = reports::codeOfChoice(run.select); !item && !code.empty()) {
        item = folderItems->Find("[Mileage] = " + base::filterQuoted(code));
    }
    if (!item) {
        throw CommandError(fmt::format("--select {}: there is no such code in {}", run.select, folderKey), 2);
    }
    std::string choice = items::codeAndName(item->Mileage(), item->Subject(), false);
    if (item->Subject().empty()) {
        // The report reads a choice's code only in front of a parenthesised name.
        choice += " ()";
    }
    if (reports::codeOfChoice(choice) != item->Mileage()) {
        // Only a code with " (" and a name with unpaired parentheses can get here; narrowing by a
        // different code would be worse than refusing.
        throw CommandError(fmt::format("--select {}: \"{}\" cannot be told apart from its name; rename it",
                                       run.select, choice),
                           2);
    }
    return choice;
}

}  // namespace

std::string runReportForUser(const ReportRun& run) {
    if (run.end < run.begin) {
        throw CommandError(fmt::format("the period ends ({}) before it begins ({})",
                                       base::formatIsoDate(run.end), base::formatIsoDate(run.begin)),
                           2);
    }
    StoreSession session;
    reports::CreateReportChoice choice;
    choice.position = run.report.num;
    choice.dateBegin = run.begin;
    choice.dateEnd = run.end;
    choice.selectedText = narrowingText(run, session);
    const reports::ReportRequest request = reports::requestFor(run.report, choice);

    reports::ReportRunOptions options;
    const std::filesystem::path outputFile = std::filesystem::absolute(
        run.output.empty()
            ? std::filesystem::path(reports::reportFileName(run.report.name, run.begin, run.end))
            : std::filesystem::path(run.output));
    // A target that can never be written, or must never be, is refused before the report is made.
    std::optional<StagedWorkbook> staged;
    try {
        const std::string appPath = settings::ReadSetting(host::SettingsScope::Machine, "AppPath");
        checkReportTarget(outputFile, appPath);
        if (run.pdf) {
            checkReportTarget(pdfPathFor(outputFile), appPath);
        }
        staged.emplace(outputFile);
    } catch (const CommandError& e) {
        throw CommandError(fmt::format("the report \"{}\" could not be made: {}", run.report.name, e.what()));
    }
    options.spreadsheet = workbook::workbookAppFactory(staged->stagingPath());
    options.getFolder = [](std::string_view key) { return core::GetFolder(key); };
    const bool terminal = isatty(STDERR_FILENO) != 0;
    bool progressShown = false;
    options.progress = [terminal, &progressShown](long itemsRead, std::string_view folderKey) {
        if (terminal) {
            std::cerr << "\rreading " << folderKey << ": " << itemsRead << " items" << std::flush;
            progressShown = true;
        }
    };
    options.extractionSummary = std::make_shared<reports::ExtractionSummary>();
    options.waitingForWorkingTable = [] {
        std::cerr << "horalux: waiting for another report run of yours to finish with the working table\n"
                  << std::flush;
    };
    const reports::ReportOutcome outcome =
        reports::runReportDefinition(run.report.typeReport, request, reports::productReportServices(options));
    if (progressShown) {
        std::cerr << '\n';
    }
    for (const std::string& step : outcome.skipped) {
        std::cerr << "horalux: warning: " << step << '\n';
    }
    if (!outcome.finished) {
        // The staging file is the run's own business: the user knows the file they asked for.
        std::string error = outcome.error;
        const std::string staging = staged->stagingPath().string();
        for (std::size_t at = error.find(staging); at != std::string::npos; at = error.find(staging, at)) {
            error.replace(at, staging.size(), outputFile.string());
            at += outputFile.string().size();
        }
        std::string message = fmt::format("the report \"{}\" could not be made: {}", run.report.name, error);
        // Headings without a single row tell the user nothing the error does not.
        if (!outcome.writtenFile.empty() && outcome.rowsWritten > 0) {
            if (const auto unfinished = staged->keepUnfinished()) {
                message += fmt::format(" (what was written is in {})", unfinished->string());
            }
        }
        if (std::filesystem::exists(outputFile)) {
            message += fmt::format("; {} is as it was", outputFile.string());
        }
        throw CommandError(message);
    }
    try {
        staged->commit();
    } catch (const CommandError& e) {
        throw CommandError(fmt::format("the report \"{}\" could not be made: {}", run.report.name, e.what()));
    }
    return outputFile.string();
}

namespace {

base::Clock& installedClock() {
    static base::Clock clock;
    return clock;
}

}  // namespace

base::DateTime localNow() {
    const auto& clock = installedClock();
    return clock ? clock() : base::systemNow();
}

void setClock(std::function<base::DateTime()> clock) {
    installedClock() = std::move(clock);
}

}  // namespace horalux::cli
