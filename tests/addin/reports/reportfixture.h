// An installation folder for report tests: empty "reports.mdb" and "temp.mdb" made from the schema
// scripts, builders for definitions and working-table rows, and services that write into a grid sheet.
#pragma once

#include "addin/host/database.h"
#include "addin/reports/reportcodes.h"
#include "addin/reports/reportrequest.h"
#include "tests/support/gridspreadsheet.h"
#include "tests/support/tempdir.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace horalux::testsupport {

struct FieldSpec {
    std::string name;
    reports::FieldRole row = reports::FieldRole::Ordinary;
    int num = 0;
    reports::Grouping grouping = reports::Grouping::Ordinary;
    int numGrouping = 0;
    int fieldCondition = 0;
    reports::Sorting fieldSorting = reports::Sorting::None;
    int numSorting = 0;
};

// One working-table row by column name; columns left out stay null.
using WorkingRow = std::map<std::string, host::DbValue>;

class ReportFixture {
  public:
    ReportFixture();
    ReportFixture(const ReportFixture&) = delete;
    ReportFixture& operator=(const ReportFixture&) = delete;

    const std::filesystem::path& folder() const { return m_folder.path(); }
    std::string appPath() const { return m_folder.path().string() + "/"; }

    std::int64_t addReport(const std::string& name, reports::Estimate estimate,
                           reports::ReportType typeReport, int num,
                           reports::SelectedField selectedField = reports::SelectedField::None,
                           const std::string& templateField = "report.xltx");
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
    TempDir m_folder;
    std::shared_ptr<GridSpreadsheet::Sheet> m_sheet;
};

}  // namespace horalux::testsupport
