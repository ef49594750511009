// Running a stored report for a person at a terminal.
#include "cli/commands/reportrun.h"

#include "addin/core/folderresolution.h"
#include "addin/items/codename.h"
#include "addin/items/itemrecord.h"
#include "addin/reports/extractionrules.h"
#include "addin/reports/reportcodes.h"
#include "addin/reports/reportperiod.h"
#include "addin/reports/reportservices.h"
#include "addin/settings/settingsstore.h"
#include "base/clock.h"
#include "base/isodate.h"
#include "base/text.h"
#include "cli/command.h"
#include "cli/commands/pdfexport.h"
#include "cli/commands/reporttarget.h"
#include "cli/commands/storesession.h"
#include "platform/workbook/package.h"
#include "platform/workbook/workbookapp.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <iterator>

namespace horalux::cli {

namespace {

bool selectsAll(std::string_view select) {
    // "all" as codes are matched: without regard to case.
    return select.empty() || base::equalsIgnoreCase(select, "All");
}

// The entries --select names. The list's own texts ("CODE (Name)") are matched first and exactly, so
// that a name with parentheses of its own cannot make another entry's code; then the whole text as a
// code, so that a code with parentheses ("AB(2)") is taken as it stands; then the code in front of
// "(Name)", read from the right as the narrowing list writes it. The first way that matches decides.
std::vector<items::ReferenceEntry> selectedEntries(std::string_view select,
                                                   const std::vector<items::ReferenceEntry>& entries) {
    const std::string choiceCode = reports::codeOfChoice(select);
    const std::function<bool(const items::ReferenceEntry&)> ways[] = {
        [&](const items::ReferenceEntry& e) { return items::codeAndName(e.code, e.name, false) == select; },
        [&](const items::ReferenceEntry& e) { return base::equalsIgnoreCase(e.code, select); },
        [&](const items::ReferenceEntry& e) {
            return !choiceCode.empty() && base::equalsIgnoreCase(e.code, choiceCode);
        },
    };
    for (const auto& matches : ways) {
        std::vector<items::ReferenceEntry> found;
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(found), matches);
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}

// "All", "CODE (Name)" as the dialog's narrowing list shows it, or empty for a report without narrowing.
std::string narrowingText(const ReportRun& run, StoreSession& session) {
    const std::optional<reports::NarrowingList> list = reports::narrowingList(run.report.selectedField);
    if (!list) {
        if (!selectsAll(run.select)) {
            throw CommandError(
                fmt::format("the report \"{}\" offers no narrowing; leave out --select", run.report.name), 2);
        }
        return {};
    }
    if (selectsAll(run.select)) {
        return "All";
    }
    const std::string_view folderKey = items::folderKeyOf(list->kind);
    const std::vector<items::ReferenceEntry> found =
        selectedEntries(run.select, items::readReferenceEntries(*session.folder(folderKey), list->kind));
    if (found.empty()) {
        throw CommandError(fmt::format("--select {}: there is no such code in {}", run.select, folderKey), 2);
    }
    if (found.size() > 1) {
        std::string candidates;
        for (const items::ReferenceEntry& entry : found) {
            candidates += fmt::format("\n  code \"{}\", name \"{}\"", entry.code, entry.name);
        }
        throw CommandError(fmt::format("--select {}: more than one entry of {} matches; give the code of one "
                                       "of them, or rename one:{}",
                                       run.select, folderKey, candidates),
                           2);
    }
    const items::ReferenceEntry& entry = found.front();
    std::string choice = items::codeAndName(entry.code, entry.name, false);
    if (entry.name.empty()) {
        // The report reads a choice's code only in front of a parenthesised name.
        choice += " ()";
    }
    if (reports::codeOfChoice(choice) != entry.code) {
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
    session.requireEveryStore(fmt::format("the report \"{}\" cannot be made", run.report.name));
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
    for (const std::string& note : options.extractionSummary->notes) {
        std::cerr << "horalux: note: " << note << '\n';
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
