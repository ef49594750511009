// An installation folder for report tests: empty "reports.mdb" and "temp.mdb" made from the schema
// scripts, builders for definitions and working-table rows, and services that write into a grid sheet.
#pragma once

#include "addin/host/database.h"
#include "addin/reports/reportrequest.h"
#include "tests/support/gridspreadsheet.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace horalux::testing {

struct FieldSpec {
    std::string name;
    int row = 0;
    int num = 0;
    int grouping = 0;
    int numGrouping = 0;
    int fieldCondition = 0;
    int fieldSorting = 0;
    int numSorting = 0;
};

// One working-table row by column name; columns left out stay null.
using WorkingRow = std::map<std::string, host::DbValue>;

class ReportFixture {
  public:
    ReportFixture();
    ~ReportFixture();
    ReportFixture(const ReportFixture&) = delete;
    ReportFixture& operator=(const ReportFixture&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }
    std::string appPath() const { return m_folder.string() + "/"; }

    std::int64_t addReport(const std::string& name, int estimate, int typeReport, int num,
                           int selectedField = 0, const std::string& templateField = "report.xltx");
    std::int64_t addField(std::int64_t report, const FieldSpec& field);
    void addCondition(std::int64_t field, const std::string& value);
    void addWorkingRow(const WorkingRow& row);

    host::Connection reportsDb() const;
    host::Connection tempDb() const;

    // The template sheet: headings in row 4 from column B, the anchor "Report" at B4, a footer in B8.
    std::shared_ptr<GridSpreadsheet::Sheet> sheet() const { return m_sheet; }
    // Services that open the grid sheet, select the anchor and extract nothing (rows are added directly).
    reports::ReportServices services();
    reports::ReportRequest request(std::int64_t reportId) const;

  private:
    std::filesystem::path m_folder;
    std::shared_ptr<GridSpreadsheet::Sheet> m_sheet;
};

}  // namespace horalux::testing
