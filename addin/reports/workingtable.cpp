// The one list of the working table's columns, and the SQL made from it.
#include "addin/reports/workingtable.h"

#include "addin/reports/extractionrules.h"
#include "base/text.h"

namespace horalux::reports {

namespace {

// The Purpose column's CHECK below spells the length out as text, so this assertion stops the
// build if kPurposeLength changes without that constraint changing too.
static_assert(kPurposeLength == 150, "the Purpose column's CHECK holds the purpose length");

std::filesystem::path inAppPath(std::string_view appPath, const char* file) {
    return std::filesystem::path(std::string(appPath)) / file;
}

}  // namespace

// Number, date and duration all map to REAL; the return after the switch only covers a value
// outside the enumerators, since the switch has no default.
std::string_view sqlTypeOf(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Text:
            return "TEXT COLLATE NOCASE";
        case ColumnKind::Integer:
            return "INTEGER";
        case ColumnKind::Number:
        case ColumnKind::Date:
        case ColumnKind::Duration:
            return "REAL";
    }
    return "REAL";
}

// Columns go one per line in list order, the constraint after the type only when set: "Start REAL"
// first, "Purpose TEXT COLLATE NOCASE CHECK (...)" last.
std::string workingTableSchema() {
    std::string sql = "CREATE TABLE " + std::string(kWorkingTableName) + " (";
    for (std::size_t i = 0; i < kWorkingColumns.size(); ++i) {
        const WorkingColumn& column = kWorkingColumns[i];
        sql += i == 0 ? "\n    " : ",\n    ";
        sql += column.name;
        sql += ' ';
        sql += sqlTypeOf(column.kind);
        if (!column.constraint.empty()) {
            sql += ' ';
            sql += column.constraint;
        }
    }
    sql += "\n);\n";
    return sql;
}

std::string workingTableInsert() {
    std::string names;
    std::string parameters;
    for (const WorkingColumn& column : kWorkingColumns) {
        // The separator is empty only before the first name, so both lists come out in the same
        // order: "Start, TypeEntry, ..." and ":Start, :TypeEntry, ...".
        const char* comma = names.empty() ? "" : ", ";
        names += comma;
        names += column.name;
        parameters += comma;
        parameters += ':';
        parameters += column.name;
    }
    return "INSERT INTO " + std::string(kWorkingTableName) + " (" + names + ") VALUES (" + parameters + ")";
}

const WorkingColumn* findReportField(std::string_view name) {
    for (const WorkingColumn& column : kWorkingColumns) {
        // Columns with reportField false, such as Billable, are never found; the pointer returned
        // points into the constant list.
        if (column.reportField && base::equalsIgnoreCase(column.name, name)) {
            return &column;
        }
    }
    return nullptr;
}

const WorkingColumn* findStatusColumn(std::string_view fieldName) {
    // Only these four fields have a status column: "project" yields "ProjectStatus", while
    // "Customer" yields null.
    for (std::string_view reference : {"Project", "Activity", "Employee", "ExpenseType"}) {
        if (base::equalsIgnoreCase(reference, fieldName)) {
            return findReportField(std::string(reference) + "Status");
        }
    }
    return nullptr;
}

std::filesystem::path reportsDatabasePath(std::string_view appPath) {
    return inAppPath(appPath, "reports.mdb");
}
std::filesystem::path tempDatabasePath(std::string_view appPath) {
    return inAppPath(appPath, "temp.mdb");
}

}  // namespace horalux::reports
