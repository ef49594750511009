// Running one stored report for a person at a terminal: narrowing choice checked, progress on stderr,
// warnings for skipped steps, and an error that says what failed. Shared by `report` and `demo`.
#pragma once

#include "addin/reports/createreport.h"
#include "addin/reports/reportdefinition.h"
#include "base/clock.h"
#include "base/datetime.h"

#include <functional>
#include <string>

namespace horalux::cli {

struct ReportRun {
    reports::ReportDefinition report;
    base::DateTime begin{};
    base::DateTime end{};
    std::string select;  // "", "All", a code or "CODE (Name)"
    std::string output;  // empty: a name made from the report name and period, in the current folder
    bool pdf = false;    // a PDF is to be written beside the workbook: its target is checked too
};

// Returns the written workbook's path; throws CommandError when the report could not be made. The workbook
// replaces a file of its name only when the report is finished; a failed run that wrote rows leaves them
// in "NAME (unfinished).xlsx" beside it.
std::string runReportForUser(const ReportRun& run);

// The local wall-clock time now, as the installed clock tells it.
base::DateTime localNow();

// Installs the clock localNow reads (tests fix "today"); an empty function restores the system's.
void setClock(base::Clock clock);

}  // namespace horalux::cli
