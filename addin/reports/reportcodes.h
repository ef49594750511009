// The codes a report definition keeps in "reports.mdb" (columns of Reports and ReportFields) and the kinds
// of working-table rows. They are stored in files that the wizard writes and installations keep: the values
// never change.
#pragma once

#include "addin/items/itemschema.h"

#include <optional>
#include <string_view>

namespace horalux::reports {

// Reports.TypeReport: 0 plain; any other value is a cross report (the wizard writes 1).
enum class ReportType : int { Plain = 0, Cross = 1 };

// Reports.Estimate: the items a report covers.
enum class Estimate : int { Nothing = 0, TimeEntries = 1, Expenses = 2, Both = 3 };

// Reports.SelectedField: the reference list offered for narrowing a report.
enum class SelectedField : int { None = 0, Projects = 1, Activities = 2, Employees = 3, ExpenseTypes = 4 };

// ReportFields.Row: the role of a field.
enum class FieldRole : int { Ordinary = 0, ColumnHeading = 1, Value = 2 };

// ReportFields.Grouping.
enum class Grouping : int { Ordinary = 0, Group = 1, Summed = 2 };

// ReportFields.FieldSorting.
enum class Sorting : int { None = 0, Ascending = 1, Descending = 2 };

// Expenses.TypeEntry of the working table: the kind of item a row was copied from. Report definitions
// group and filter on it.
enum class EntryType : int { TimeEntry = 0, ExpenseLine = 1 };

// The stored number of a code, for SQL parameters and comparisons with what was read.
template <typename Code>
constexpr int codeOf(Code code) {
    return static_cast<int>(code);
}

constexpr bool coversTimeEntries(int estimate) {
    return estimate == codeOf(Estimate::TimeEntries) || estimate == codeOf(Estimate::Both);
}
constexpr bool coversExpenses(int estimate) {
    return estimate == codeOf(Estimate::Expenses) || estimate == codeOf(Estimate::Both);
}

// The reference list of a SelectedField: the kind of items its choices are, and the item field that holds
// the chosen code (for expense types, the line's "ExpenseType" + n).
struct NarrowingList {
    items::ItemKind kind;
    std::string_view itemField;
};

// Nothing for SelectedField 0 and for values no list has.
std::optional<NarrowingList> narrowingList(int selectedField);

}  // namespace horalux::reports
