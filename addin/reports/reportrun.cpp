// Steps after preparation end the report at their first failure; what was written stays in the workbook,
// which is still handed to the user.
#include "addin/reports/reportrun.h"

#include "addin/reports/workingtable.h"

#include <cmath>

namespace horalux::reports {

namespace {

// The skipped list holds at most 21 entries: 20 notes and one overflow marker.
constexpr std::size_t kMaxSkippedNotes = 20;

// Extraction that could not copy what belongs in the report ends it: a report missing rows is wrong.
bool extractItems(const ReportRequest& request, const ReportServices& services, ReportOutcome& outcome) {
    // busy(false) runs after the try, so the wait cursor is turned off whether extraction
    // succeeded or threw.
    if (services.busy) {
        services.busy(true);
    }
    bool extracted = true;
    try {
        // Without an extract service nothing is copied, and the run reads the working table as it
        // stands.
        if (services.extract) {
            services.extract(request);
        }
    } catch (const std::exception& e) {
        outcome.error = std::string("extracting the items: ") + e.what();
        extracted = false;
    }
    if (services.busy) {
        services.busy(false);
    }
    return extracted;
}

WorkingDatabase workingDatabaseFor(const ReportServices& services) {
    if (services.workingDatabase) {
        return services.workingDatabase();
    }
    // Without a settings service the path is empty. The fallback has no note to report.
    const std::string appPath = services.machineSetting ? services.machineSetting("AppPath") : std::string();
    return WorkingDatabase{tempDatabasePath(appPath), nullptr, {}};
}

}  // namespace

void noteSkipped(ReportOutcome& outcome, std::string what) {
    // The 21st note is replaced by the marker, and every later note is dropped.
    if (outcome.skipped.size() < kMaxSkippedNotes) {
        outcome.skipped.push_back(std::move(what));
    } else if (outcome.skipped.size() == kMaxSkippedNotes) {
        outcome.skipped.emplace_back("further failing steps left unlisted");
    }
}

host::CellValue cellValueFor(const host::DbValue& value, ColumnKind kind) {
    // Null becomes an empty cell, and text stays text whatever the column kind. Only numbers are
    // converted by kind: dates from a day count, durations as a day fraction.
    if (host::isNull(value)) {
        return std::monostate{};
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    const double number = host::toNumber(value);
    switch (kind) {
        case ColumnKind::Date:
            return base::fromDayCount(number);
        case ColumnKind::Duration:
            return base::DayFraction{number};
        default:
            return number;
    }
}

ReportOutcome runReport(const ReportRequest& request, const ReportServices& services,
                        const ReportBody& body) {
    ReportOutcome outcome;
    // A missing factory or a null result leaves app null. Preparation is then skipped, and
    // extraction still runs before the missing application ends the run.
    std::unique_ptr<host::SpreadsheetApp> app = services.spreadsheet ? services.spreadsheet() : nullptr;
    WorkingDatabase working;
    try {
        if (app && services.prepare) {
            for (std::string& step : services.prepare(*app, request)) {
                noteSkipped(outcome, std::move(step));
            }
        }
        // Held until the body is written, so no other run refills the table in between.
        working = workingDatabaseFor(services);
        if (!working.note.empty()) {
            noteSkipped(outcome, working.note);
        }
    } catch (const std::exception& e) {
        outcome.error = e.what();
        return outcome;
    }
    if (!extractItems(request, services, outcome)) {
        return outcome;
    }
    if (!app) {
        outcome.error = "no spreadsheet application could be started";
        return outcome;
    }
    if (!app->setVisible(true)) {
        outcome.error = "no workbook to write the report into: " + app->lastError();
        // The application is released even though no workbook exists to be written.
        app->release();
        return outcome;
    }
    try {
        const std::string appPath =
            services.machineSetting ? services.machineSetting("AppPath") : std::string();
        // Both databases are opened inside the try, so a failure to open either one ends the run
        // like a failing body. finished is set only when the body returns.
        host::Connection tempDb = host::Connection::open(working.file);
        host::Connection reportsDb = host::Connection::open(reportsDatabasePath(appPath));
        body(*app, tempDb, reportsDb, outcome);
        outcome.finished = true;
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    // release runs after both success and failure, so a partly written workbook still reaches the
    // user, and an empty name means no file was written.
    outcome.writtenFile = app->release();
    for (std::string& note : app->notes()) {
        noteSkipped(outcome, std::move(note));
    }
    // A report the user cannot open is not made, however far its body got.
    if (outcome.writtenFile.empty()) {
        outcome.finished = false;
        const std::string why = "the workbook was not written: " + app->lastError();
        outcome.error = outcome.error.empty() ? why : outcome.error + "; " + why;
    }
    return outcome;
}

std::string withoutLastCharacter(const std::string& text) {
    // Drops the last byte, not a whole UTF-8 character. Empty text stays empty.
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

}  // namespace horalux::reports
