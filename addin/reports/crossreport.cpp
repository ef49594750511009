// Cross report generation. SQLite has no PIVOT: the distinct values of the column heading field are read
// first, in ascending order, and the statement gets one summing column per value.
#include "addin/reports/crossreport.h"

#include "addin/reports/reportcodes.h"
#include "addin/reports/reportrun.h"

namespace horalux::reports {

namespace {

// The first field of the report with this role, in Num order; empty when there is none.
std::string firstFieldWithRole(host::Connection& reportsDb, std::int64_t reportId, FieldRole role) {
    // The Row column holds the role code; ordering by Num and then ID fixes which field is first
    // when several share the role.
    host::Recordset rs = reportsDb.query(
        "SELECT ReportFields.Num, ReportFields.Name FROM ReportFields "
        "WHERE ReportFields.[Row] = ? AND ReportFields.Report = ? ORDER BY ReportFields.Num, ReportFields.ID",
        {static_cast<std::int64_t>(codeOf(role)), reportId});
    return rs.eof() ? std::string() : host::toText(rs.field("Name"));
}

// A null column heading value gets the heading the crosstab engine has always given it.
host::CellValue headingFor(const host::DbValue& value, ColumnKind kind) {
    // Null values are headed "<>"; any other value is formatted by the column heading field's
    // kind.
    return host::isNull(value) ? host::CellValue{std::string("<>")} : cellValueFor(value, kind);
}

}  // namespace

ReportOutcome MakeCrossReport(const ReportRequest& request, const ReportServices& services) {
    // runReport supplies the sheet and both databases; the field definitions come from the reports
    // database and the data from the temporary one.
    return runReport(request, services,
                     [&request](host::SpreadsheetApp& sheet, host::Connection& tempDb,
                                host::Connection& reportsDb, ReportOutcome& outcome) {
                         const Crosstab crosstab = buildCrosstab(reportsDb, request.id);
                         writeCrosstab(sheet, tempDb, crosstab, outcome);
                     });
}

Crosstab buildCrosstab(host::Connection& reportsDb, std::int64_t reportId) {
    Crosstab crosstab;
    std::vector<std::string> groupedColumns;
    std::string rowList;
    std::string groupBy;
    // Counts the ordinary fields with Num above 0 and numbers their aliases F1, F2 and so on.
    int i = 0;
    host::Recordset rows = reportsDb.query(
        "SELECT ReportFields.Num, ReportFields.Name, ReportFields.Grouping, ReportFields.FieldSorting, "
        "ReportFields.Total FROM ReportFields "
        "WHERE ReportFields.[Row] = ? AND ReportFields.Num > 0 AND ReportFields.Report = ? "
        "ORDER BY ReportFields.Num, ReportFields.ID",
        {static_cast<std::int64_t>(codeOf(FieldRole::Ordinary)), reportId});
    for (; !rows.eof(); rows.moveNext()) {
        ++i;
        const std::string name = host::toText(rows.field("Name"));
        const std::string column = columnRef(name);
        const std::string alias = " AS F" + std::to_string(i) + ",";
        const Grouping grouping{smallInt(rows.field("Grouping"))};
        // A grouped field is selected, grouped on, kept for the sort check below, and keeps its
        // own kind.
        if (grouping == Grouping::Group) {
            rowList += " " + column + alias;
            groupBy += " " + column + ",";
            groupedColumns.push_back(column);
            crosstab.rowKinds.push_back(findReportField(name)->kind);
            crosstab.rowSummed.push_back(false);
        } else if (grouping == Grouping::Summed) {
            rowList += " Sum(" + column + ")" + alias;
            crosstab.rowKinds.push_back(ColumnKind::Number);
            crosstab.rowSummed.push_back(true);
            if (findReportField(name)->kind == ColumnKind::Duration) {
                crosstab.rowKinds.back() = ColumnKind::Duration;
            }
        } else {
            // Not grouped and not summed: the crosstab has no single value for it per row.
            throw ReportError("the row heading \"" + name + "\" is neither grouped nor summed");
        }
    }
    if (i == 0) {
        throw ReportError("the cross report has no row headings");
    }
    // Each piece ends with a comma that withoutLastCharacter drops; with a grouped P and a summed
    // H the row list is " P AS F1, Sum(H) AS F2".
    crosstab.rowList = withoutLastCharacter(rowList);
    // With no grouped field, GROUP BY is left out and the sums come back as a single row.
    crosstab.groupBy = groupBy.empty() ? std::string() : " GROUP BY " + withoutLastCharacter(groupBy);

    const std::string pivot = firstFieldWithRole(reportsDb, reportId, FieldRole::ColumnHeading);
    if (pivot.empty()) {
        throw ReportError("the cross report has no column heading field");
    }
    crosstab.pivotColumn = columnRef(pivot);
    crosstab.pivotKind = findReportField(pivot)->kind;

    const std::string value = firstFieldWithRole(reportsDb, reportId, FieldRole::Value);
    if (value.empty()) {
        throw ReportError("the cross report has no value field");
    }
    crosstab.valueColumn = columnRef(value);
    // Only a duration value field keeps its kind; every other value field is summed as a number.
    crosstab.valueKind =
        findReportField(value)->kind == ColumnKind::Duration ? ColumnKind::Duration : ColumnKind::Number;

    // All ascending keys before all descending ones, as the sort codes order them.
    std::string order;
    // Reads every field of the report whatever its role; fields with any sort code other than
    // ascending or descending are skipped.
    host::Recordset sorting = reportsDb.query(
        "SELECT ReportFields.Num, ReportFields.Name, ReportFields.FieldSorting FROM ReportFields "
        "WHERE ReportFields.Report = ? ORDER BY ReportFields.FieldSorting, ReportFields.ID",
        {reportId});
    for (; !sorting.eof(); sorting.moveNext()) {
        const Sorting direction{smallInt(sorting.field("FieldSorting"))};
        if (direction != Sorting::Ascending && direction != Sorting::Descending) {
            continue;
        }
        const std::string name = host::toText(sorting.field("Name"));
        const std::string column = columnRef(name);
        bool grouped = false;
        for (const std::string& g : groupedColumns) {
            grouped = grouped || g == column;
        }
        // A sort key must be a grouped row heading, since only those are plain columns of the
        // grouped result.
        if (!grouped) {
            throw ReportError("the sort field \"" + name + "\" is not a grouped row heading");
        }
        order += " " + column + (direction == Sorting::Descending ? " DESC," : ",");
    }
    crosstab.orderBy = order.empty() ? std::string() : " ORDER BY " + withoutLastCharacter(order);
    // The same condition narrows both the pivot values and the summing statement.
    crosstab.condition = buildReportCondition(reportsDb, reportId);
    return crosstab;
}

void writeCrosstab(host::SpreadsheetApp& sheet, host::Connection& tempDb, const Crosstab& crosstab,
                   ReportOutcome& outcome) {
    const SqlCondition& where = crosstab.condition;
    std::vector<host::DbValue> pivotValues;
    {
        // DISTINCT with ORDER BY 1 gives the pivot values in ascending order; the block ends the
        // recordset before the main query runs.
        host::Recordset rs = tempDb.query("SELECT DISTINCT " + crosstab.pivotColumn + " FROM Expenses " +
                                              where.whereClause() + " ORDER BY 1",
                                          where.values);
        for (; !rs.eof(); rs.moveNext()) {
            pivotValues.push_back(rs.field(0));
        }
    }

    std::string statement = "SELECT " + crosstab.rowList;
    std::vector<host::DbValue> parameters;
    for (std::size_t v = 0; v < pivotValues.size(); ++v) {
        // IS matches a null pivot value as well, where = would never match.
        statement += ", Sum(CASE WHEN " + crosstab.pivotColumn + " IS ? THEN " + crosstab.valueColumn +
                     " END) AS V" + std::to_string(v + 1);
        parameters.push_back(pivotValues[v]);
    }
    statement += " FROM Expenses " + where.whereClause() + crosstab.groupBy + crosstab.orderBy;
    // The pivot parameters come before the WHERE values because their placeholders come first in
    // the statement.
    parameters.insert(parameters.end(), where.values.begin(), where.values.end());

    const int h = static_cast<int>(crosstab.rowKinds.size());
    // Example: 2 row headings and 3 pivot values give 5 columns, the values in columns 3 to 5 and
    // the row total in column 6.
    const int columns = h + static_cast<int>(pivotValues.size());  // C
    // Any failing write ends the report; what was written stays.
    auto check = [&sheet](bool ok, const std::string& what) {
        if (!ok) {
            throw ReportError(what + ": " + sheet.lastError());
        }
    };
    auto reselect = [&sheet, &check](const char* what) { check(sheet.selectNamed("Report"), what); };

    host::Recordset rs = tempDb.query(statement, parameters);
    // Row 1 carries only the pivot headings, from column h+1; the row-heading columns get none
    // here.
    for (int c = h + 1; c <= columns; ++c) {
        check(sheet.setValue(
                  1, c, headingFor(pivotValues[static_cast<std::size_t>(c - h - 1)], crosstab.pivotKind)),
              "writing a column heading");
        if (c < columns) {
            // A column is inserted after each heading but the last, and the range named "Report"
            // is selected again after every insert.
            check(sheet.insertColumn(c + 1), "inserting a column");
            reselect("selecting the anchor");
        }
    }

    int r = 1;
    int written = 0;
    while (!rs.eof()) {
        // Recordset field c-1 lands in column c: the row headings F1 to Fh, then the sums V1 to
        // Vn.
        for (int c = 1; c <= columns; ++c) {
            const ColumnKind kind =
                c <= h ? crosstab.rowKinds[static_cast<std::size_t>(c - 1)] : crosstab.valueKind;
            check(sheet.setValue(r + 1, c, cellValueFor(rs.field(c - 1), kind)), "writing a row");
        }
        // The row total sums the row's cells from column 1 to columns and goes in column
        // columns+1.
        check(sheet.setFormula(r + 1, columns + 1,
                               "=sum(" + sheet.address(r + 1, 1) + ":" + sheet.address(r + 1, columns) + ")"),
              "writing a row total");
        ++written;
        ++outcome.rowsWritten;
        rs.moveNext();
        // A row is inserted only when another record follows, so r ends on the last row written.
        if (!rs.eof()) {
            check(sheet.insertRow(r + 2), "inserting a row");
            reselect("selecting the anchor");
            ++r;
        }
    }
    // With no rows, no totals row is written.
    if (written == 0) {
        return;
    }
    // A grouped row heading (a code, a name, a date) has no total: its column stays empty in the totals row.
    for (int c = 2; c <= columns + 1; ++c) {
        if (c <= h && !crosstab.rowSummed[static_cast<std::size_t>(c - 1)]) {
            continue;
        }
        check(sheet.setFormula(written + 2, c,
                               "=sum(" + sheet.address(2, c) + ":" + sheet.address(written + 1, c) + ")"),
              "writing a column total");
    }
}

}  // namespace horalux::reports
