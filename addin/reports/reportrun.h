// The frame both generators share: spreadsheet preparation, extraction, the visible workbook, the two
// database connections, and the end of the run whatever happened in the body.
#pragma once

#include "addin/host/database.h"
#include "addin/host/spreadsheet.h"
#include "addin/reports/reportdefinition.h"
#include "addin/reports/reportrequest.h"
#include "addin/reports/workingtable.h"

#include <functional>
#include <stdexcept>

namespace horalux::reports {

// A definition the engine cannot turn into a statement; ends the report like a failing statement.
class ReportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes the report body once the workbook is visible and both databases are open; throws to end early.
using ReportBody = std::function<void(host::SpreadsheetApp&, host::Connection& tempDb,
                                      host::Connection& reportsDb, ReportOutcome&)>;

ReportOutcome runReport(const ReportRequest& request, const ReportServices& services, const ReportBody& body);

// Converts a working-table value for a spreadsheet cell: dates and durations as such, numbers as numbers.
host::CellValue cellValueFor(const host::DbValue& value, ColumnKind kind);

// A list written with a separator after each entry ("a,b,"), without its last separator.
std::string withoutLastCharacter(const std::string& text);

// Records a skipped step without letting a long report grow an endless list.
void noteSkipped(ReportOutcome& outcome, std::string what);

}  // namespace horalux::reports
