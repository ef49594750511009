// The working table "Expenses" of "temp.mdb", described once: its columns in table order, with the kind of
// value each holds. The schema, the insert and the report fields' names are all made from this list, so a
// new column is one entry here (plus the code that fills it). Every field name that goes into report SQL
// is looked up here first and spelled as found here.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace horalux::reports {

enum class ColumnKind { Text, Integer, Number, Date, Duration };

struct WorkingColumn {
    std::string_view name;
    ColumnKind kind;
    bool reportField = true;      // "Billable" is a column but never a report field
    std::string_view constraint;  // SQL after the type, e.g. a CHECK
};

inline constexpr std::string_view kWorkingTableName = "Expenses";

// The schema version of "temp.mdb" (its PRAGMA user_version): raise it with every change of the column
// list, so that working tables made before are rebuilt. 0 is a file made before versions were kept.
inline constexpr int kWorkingTableVersion = 1;

// The columns in table order. Stored in every existing "temp.mdb": a change here raises
// kWorkingTableVersion. Report fields come in catalogue order; 150 is the purpose length (kPurposeLength).
inline constexpr auto kWorkingColumns = std::to_array<WorkingColumn>({
    {"Start", ColumnKind::Date, true, ""},
    {"TypeEntry", ColumnKind::Integer, true, ""},
    {"Project", ColumnKind::Text, true, ""},
    {"ProjectName", ColumnKind::Text, true, ""},
    {"ProjectStatus", ColumnKind::Integer, true, ""},
    {"Activity", ColumnKind::Text, true, ""},
    {"ActivityName", ColumnKind::Text, true, ""},
    {"ActivityStatus", ColumnKind::Integer, true, ""},
    {"Employee", ColumnKind::Text, true, ""},
    {"EmployeeName", ColumnKind::Text, true, ""},
    {"EmployeeStatus", ColumnKind::Integer, true, ""},
    {"ExpenseType", ColumnKind::Text, true, ""},
    {"ExpenseTypeName", ColumnKind::Text, true, ""},
    {"ExpenseTypeStatus", ColumnKind::Integer, true, ""},
    {"Customer", ColumnKind::Text, true, ""},
    {"Duration", ColumnKind::Duration, true, ""},
    {"Quantity", ColumnKind::Number, true, ""},
    {"Amount", ColumnKind::Number, true, ""},
    {"Billable", ColumnKind::Integer, false, ""},
    {"Purpose", ColumnKind::Text, true, "CHECK (length(Purpose) <= 150)"},
});

// The position of a column in the list (and of its parameter in the insert); a name not in the list does
// not compile.
consteval std::size_t columnIndex(std::string_view name) {
    for (std::size_t i = 0; i < kWorkingColumns.size(); ++i) {
        if (kWorkingColumns[i].name == name) {
            return i;
        }
    }
    throw "not a column of the working table";
}

// SQL type and collation of a kind: text compares without regard to case, as reports have always grouped
// and sorted it; dates are day counts and durations fractions of a day, both REAL.
std::string_view sqlTypeOf(ColumnKind kind);

// "CREATE TABLE Expenses (...)" with every column of the list.
std::string workingTableSchema();
// "INSERT INTO Expenses (Start, ...) VALUES (:Start, ...)": one named parameter per column, numbered in
// list order, so a value bound at columnIndex(name) lands in
// its column.
std::string workingTableInsert();

// The column a report field names (case does not matter), or null when the name is not a report field.
const WorkingColumn* findReportField(std::string_view name);
// The status column ("ProjectStatus"...) of a reference field, or null for fields that have none.
const WorkingColumn* findStatusColumn(std::string_view fieldName);

// The page cache of a connection to the working table while it is refilled or walked: a year's table and
// its level index (some 15 MB each) stay in memory instead of going to the disk part by part.
inline constexpr const char* kWorkingPageCache = "PRAGMA cache_size = -65536";

// "reports.mdb" and "temp.mdb" in the installation folder.
std::filesystem::path reportsDatabasePath(std::string_view appPath);
std::filesystem::path tempDatabasePath(std::string_view appPath);

}  // namespace horalux::reports
