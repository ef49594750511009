// Generated data for the report benchmarks: a year of time entries and three-line expenses over
// projects, employees, activities and rates, as working-table rows and as report definitions.
#pragma once

#include "addin/reports/workingtablewriter.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace horalux::bench {

struct BenchScale {
    int timeEntries = 100000;
    int expenses = 20000;  // three lines each
    int projects = 200;
    int employees = 50;
    int activities = 30;
    int rateItems = 500;

    BenchScale times(int factor) const;
};

// The rows extraction would produce, deterministic from run to run.
void generateRows(const BenchScale& scale, const std::function<void(const reports::TimeEntryRow&)>& timeEntry,
                  const std::function<void(const reports::ExpenseLineRow&)>& expenseLine);

// An installation folder with empty report databases and two definitions: position 0 a plain report
// grouped by project and employee with detail rows, position 1 a cross report of hours per project and
// employee. Removed on destruction.
class BenchInstallation {
  public:
    BenchInstallation();
    ~BenchInstallation();
    const std::filesystem::path& folder() const { return m_folder; }
    std::string appPath() const { return m_folder.string() + "/"; }
    std::int64_t plainReport() const { return m_plain; }
    std::int64_t crossReport() const { return m_cross; }

  private:
    std::filesystem::path m_folder;
    std::int64_t m_plain = 0;
    std::int64_t m_cross = 0;
};

// Peak resident memory of the process so far, in megabytes.
double peakMemoryMb();

}  // namespace horalux::bench
