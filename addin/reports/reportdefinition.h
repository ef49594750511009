// Stored report definitions in "reports.mdb": one report read by its list position, and the report list
// that the Create Report dialog and the command line show.
#pragma once

#include "addin/host/database.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::reports {

// A row of Reports. Integer columns are small codes (see the schema); the key is 64-bit.
struct ReportDefinition {
    std::int64_t id = 0;
    std::string name;
    int estimate = 0;    // 1 time entries, 2 expenses, 3 both
    int typeReport = 0;  // 0 plain, anything else cross
    std::string templateField;
    int num = 0;            // list position
    int selectedField = 0;  // 0 none, 1 projects, 2 activities, 3 employees, 4 expense types
};

// The report at list position `position` (its Num), or nothing.
std::optional<ReportDefinition> readReportAt(host::Connection& reportsDb, int position);
// Opens "reports.mdb" of the installation for one read; nothing when the file or the row is missing.
std::optional<ReportDefinition> readReportAt(std::string_view appPath, int position);

// Throws host::DatabaseError naming the file when "reports.mdb" cannot be read whole as a definitions
// database (damaged, empty, foreign): the readers above would take it for one without reports.
void checkReportsDatabase(std::string_view appPath);

// The drop-down list of report names. Position k holds the report whose Num is k.
class ReportList {
  public:
    // Raised when a position gets selected (the dialog then reads that report's narrowing choice).
    std::function<void(int position)> onSelectionChanged;

    // Refills the list from the installation's "reports.mdb"; a database that cannot be read leaves it
    // empty with nothing selected.
    void FillReportList(std::string_view appPath);
    void FillReportList(host::Connection& reportsDb);

    const std::vector<std::string>& names() const { return m_names; }
    int selected() const { return m_selected; }  // -1: nothing selected
    void select(int position);
    void clear();

  private:
    std::vector<std::string> m_names;
    int m_selected = -1;
};

// A small integer column of a definition (Estimate, TypeReport, Grouping, FieldSorting...) as an int.
int smallInt(const host::DbValue& value);

}  // namespace horalux::reports
