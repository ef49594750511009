// Reading definitions: a gap in the Num sequence hides every report after it, as list insertion by
// position cannot place them.
#include "addin/reports/reportdefinition.h"

#include "addin/reports/workingtable.h"

namespace horalux::reports {

// The cast truncates toward zero, so 2.0 gives 2 and 2.7 also gives 2.
int smallInt(const host::DbValue& value) {
    return static_cast<int>(host::toNumber(value));
}

std::optional<ReportDefinition> readReportAt(host::Connection& reportsDb, int position) {
    host::Recordset rs = reportsDb.query(
        "SELECT ID, Name, Estimate, TypeReport, Template, Num, SelectedField FROM Reports "
        "WHERE Reports.Num = ?",
        {static_cast<std::int64_t>(position)});
    // Only the first row with this Num is read. If several share it, which one comes back depends
    // on the query's row order.
    if (rs.eof()) {
        return std::nullopt;
    }
    ReportDefinition report;
    // The key passes through toNumber as a double before becoming 64-bit.
    report.id = static_cast<std::int64_t>(host::toNumber(rs.field("ID")));
    report.name = host::toText(rs.field("Name"));
    report.estimate = smallInt(rs.field("Estimate"));
    report.typeReport = smallInt(rs.field("TypeReport"));
    report.templateField = host::toText(rs.field("Template"));
    report.num = smallInt(rs.field("Num"));
    report.selectedField = smallInt(rs.field("SelectedField"));
    return report;
}

std::optional<ReportDefinition> readReportAt(std::string_view appPath, int position) {
    try {
        host::Connection db = host::Connection::open(reportsDatabasePath(appPath));
        return readReportAt(db, position);
    } catch (const host::DatabaseError&) {
        return std::nullopt;
    }
}

void checkReportsDatabase(std::string_view appPath) {
    const std::filesystem::path file = reportsDatabasePath(appPath);
    try {
        host::Connection db = host::Connection::open(file);
        db.query("SELECT ID, Name, Estimate, TypeReport, Template, Num, SelectedField FROM Reports LIMIT 1");
        db.query("SELECT ID, Report, Name, Num FROM ReportFields LIMIT 1");
        // Every page, so a cut-off file shows itself here rather than as a shorter list.
        host::Recordset check = db.query("PRAGMA quick_check");
        const std::string verdict = check.eof() ? std::string("no answer") : host::toText(check.field(0));
        if (verdict != "ok") {
            throw host::DatabaseError(verdict);
        }
    } catch (const host::DatabaseError& e) {
        throw host::DatabaseError("the report definitions database " + file.string() +
                                  " cannot be read: " + e.what());
    }
}

void ReportList::clear() {
    m_names.clear();
    m_selected = -1;
}

void ReportList::select(int position) {
    // An out-of-range position is ignored: the selection stays as it was and the callback is not
    // raised.
    if (position < 0 || position >= static_cast<int>(m_names.size())) {
        return;
    }
    m_selected = position;
    if (onSelectionChanged) {
        onSelectionChanged(position);
    }
}

void ReportList::FillReportList(host::Connection& reportsDb) {
    clear();
    try {
        host::Recordset rs = reportsDb.query("SELECT Name, Num FROM Reports ORDER BY Reports.Num");
        for (; !rs.eof(); rs.moveNext()) {
            const auto num = static_cast<std::int64_t>(host::toNumber(rs.field("Num")));
            // Rows come in ascending Num and each is inserted only when its Num is at most the
            // list size. Nums 0, 1, 3, 4 list two reports, because 3 exceeds size 2 and the size
            // never grows again. A duplicate Num goes in before the earlier report of that Num.
            if (num < 0 || num > static_cast<std::int64_t>(m_names.size())) {
                continue;
            }
            m_names.insert(m_names.begin() + static_cast<std::ptrdiff_t>(num),
                           host::toText(rs.field("Name")));
        }
    } catch (const host::DatabaseError&) {
        // Whatever was read stays listed.
    }
    if (!m_names.empty()) {
        // Selecting position 0 raises onSelectionChanged for the first report.
        select(0);
    }
}

void ReportList::FillReportList(std::string_view appPath) {
    clear();
    try {
        host::Connection db = host::Connection::open(reportsDatabasePath(appPath));
        FillReportList(db);
    } catch (const host::DatabaseError&) {
        // Only a failed open reaches here, since the inner fill catches its own read errors and
        // keeps partial rows. The list is left empty with -1 selected.
        clear();
    }
}

}  // namespace horalux::reports
