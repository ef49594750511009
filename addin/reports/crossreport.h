// Cross reports: one sheet row per combination of the row headings, one column per value of the column
// heading field, the value field summed in each cell, with row and column totals as formulas.
#pragma once

#include "addin/host/database.h"
#include "addin/host/spreadsheet.h"
#include "addin/reports/reportcondition.h"
#include "addin/reports/reportrequest.h"
#include "addin/reports/workingtable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace horalux::reports {

ReportOutcome MakeCrossReport(const ReportRequest& request, const ReportServices& services);

// The crosstab of a cross report: the row-heading part of the statement and its pivot.
struct Crosstab {
    std::string rowList;  // " Expenses.Project AS F1, Sum(Expenses.Amount) AS F2"
    std::string groupBy;
    std::string orderBy;
    std::vector<ColumnKind> rowKinds;
    std::vector<bool> rowSummed;  // per row heading: a sum, which the totals row adds up too
    std::string pivotColumn;      // "Expenses.Employee"
    ColumnKind pivotKind = ColumnKind::Text;
    std::string valueColumn;  // "Expenses.Amount"
    ColumnKind valueKind = ColumnKind::Number;
    SqlCondition condition;
};

// Reads the definition; throws ReportError for one no crosstab can be made of.
Crosstab buildCrosstab(host::Connection& reportsDb, std::int64_t reportId);
// Writes the crosstab below the anchor: headings, rows with row totals, the totals row.
void writeCrosstab(host::SpreadsheetApp& sheet, host::Connection& tempDb, const Crosstab& crosstab,
                   ReportOutcome& outcome);

}  // namespace horalux::reports
