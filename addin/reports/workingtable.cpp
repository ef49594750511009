// The report fields in catalogue order; "Billable" is a working-table column but never a report field.
#include "addin/reports/workingtable.h"

#include <strings.h>
#include <array>

namespace horalux::reports {

namespace {

constexpr std::array<WorkingColumn, 19> kReportFields{{
    {"Start", ColumnKind::Date},
    {"TypeEntry", ColumnKind::Integer},
    {"Project", ColumnKind::Text},
    {"ProjectName", ColumnKind::Text},
    {"ProjectStatus", ColumnKind::Integer},
    {"Activity", ColumnKind::Text},
    {"ActivityName", ColumnKind::Text},
    {"ActivityStatus", ColumnKind::Integer},
    {"Employee", ColumnKind::Text},
    {"EmployeeName", ColumnKind::Text},
    {"EmployeeStatus", ColumnKind::Integer},
    {"ExpenseType", ColumnKind::Text},
    {"ExpenseTypeName", ColumnKind::Text},
    {"ExpenseTypeStatus", ColumnKind::Integer},
    {"Customer", ColumnKind::Text},
    {"Duration", ColumnKind::Duration},
    {"Quantity", ColumnKind::Number},
    {"Amount", ColumnKind::Number},
    {"Purpose", ColumnKind::Text},
}};

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::filesystem::path inAppPath(std::string_view appPath, const char* file) {
    return std::filesystem::path(std::string(appPath)) / file;
}

}  // namespace

const WorkingColumn* findReportField(std::string_view name) {
    for (const WorkingColumn& column : kReportFields) {
        if (sameName(column.name, name)) {
            return &column;
        }
    }
    return nullptr;
}

const WorkingColumn* findStatusColumn(std::string_view fieldName) {
    for (std::string_view reference : {"Project", "Activity", "Employee", "ExpenseType"}) {
        if (sameName(reference, fieldName)) {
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
