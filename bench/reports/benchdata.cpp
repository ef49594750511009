// Benchmark data generation.
#include "bench/reports/benchdata.h"

#include "addin/host/database.h"
#include "addin/reports/installscripts.h"

#include <sys/resource.h>

#include <random>
#include <string>

namespace horalux::bench {

// Only the volume counts are multiplied; projects, employees, activities and rateItems stay as
// they are. For example, the defaults with times(3) give 300000 time entries and 60000 expenses
// spread over the same 200 projects.
BenchScale BenchScale::times(int factor) const {
    BenchScale scaled = *this;
    scaled.timeEntries *= factor;
    scaled.expenses *= factor;
    return scaled;
}

namespace {

// Formats the prefix followed by the number padded to at least three digits, so code('P', 7) gives
// "P007" and code('P', 1234) gives "P1234".
std::string code(char prefix, int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%c%03d", prefix, number);
    return buffer;
}

}  // namespace

void generateRows(const BenchScale& scale, const std::function<void(const reports::TimeEntryRow&)>& timeEntry,
                  const std::function<void(const reports::ExpenseLineRow&)>& expenseLine) {
    // A fixed seed makes every call produce the same rows in the same order.
    std::mt19937 random(20040301);
    // Returns a value in [0, count); count must be positive.
    auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    const base::DateTime yearStart = base::makeDateTime(2004, 1, 1);
    for (int i = 0; i < scale.timeEntries; ++i) {
        reports::TimeEntryRow row;
        // Any of 366 days from January 1, at a whole hour from 8 to 16.
        row.start = yearStart + std::chrono::days{pick(366)} + std::chrono::hours{8 + pick(9)};
        const int project = pick(scale.projects);
        // Every tenth project (0, 10, 20, ...) gets 0 in the third field and all others get 1.
        // These are the same projects that BenchStore saves with the role "Inactive".
        row.project = {code('P', project), "Project " + std::to_string(project), project % 10 == 0 ? 0 : 1};
        const int activity = pick(scale.activities);
        row.activity = {code('A', activity), "Activity " + std::to_string(activity), 1};
        const int employee = pick(scale.employees);
        row.employee = {code('E', employee), "Employee " + std::to_string(employee), 1};
        // From 15 to 480 minutes, in 15-minute steps.
        row.durationMinutes = 15 * (1 + pick(32));
        // Applies an hourly rate from 40 to 119 to the duration. For example, 90 minutes at a rate
        // of 60 gives 90.0.
        row.amount = row.durationMinutes * (40 + pick(80)) / 60.0;
        // About three entries in four come out billable.
        row.billable = pick(4) != 0;
        row.purpose = "Work item " + std::to_string(i);
        timeEntry(row);
    }
    // Each expense emits three lines. The one row object is reused, so start, project and employee
    // are shared by the three lines, while the type, quantity, amount and purpose are overwritten
    // for each line.
    for (int i = 0; i < scale.expenses; ++i) {
        reports::ExpenseLineRow row;
        row.start = yearStart + std::chrono::days{pick(366)};
        const int project = pick(scale.projects);
        row.project = {code('P', project), "Project " + std::to_string(project), 1};
        const int employee = pick(scale.employees);
        row.employee = {code('E', employee), "Employee " + std::to_string(employee), 1};
        for (int line = 0; line < 3; ++line) {
            const int type = pick(12);
            row.expenseType = {code('X', type), "Expense type " + std::to_string(type), 1};
            row.quantity = 1 + pick(5);
            // Gives amounts from 5.00 to 204.99, in cent steps.
            row.amount = 5.0 + pick(20000) / 100.0;
            row.billable = true;
            row.purpose = "Expense " + std::to_string(i) + "/" + std::to_string(line);
            expenseLine(row);
        }
    }
}

BenchInstallation::BenchInstallation() {
    // A random suffix keeps concurrent or leftover runs from sharing one folder.
    m_folder =
        std::filesystem::temp_directory_path() / ("horalux-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(m_folder);
    reports::createReportDatabases(m_folder, false);
    reports::installStarterTemplates(m_folder / "templates");
    host::Connection db = host::Connection::open(m_folder / "reports.mdb");
    // Inserts one Reports row using the template 'bench.xltx' and returns the new row's id. That
    // id is what plainReport() and crossReport() hand out.
    auto report = [&db](const char* name, int estimate, int type, int num) {
        db.execute(
            "INSERT INTO Reports (Name, Estimate, TypeReport, Template, Num, SelectedField) "
            "VALUES (?, ?, ?, 'bench.xltx', ?, 0)",
            {std::string(name), std::int64_t{estimate}, std::int64_t{type}, std::int64_t{num}});
        return db.lastInsertId();
    };
    // Arguments map to columns in order: row to [Row], num to Num, grouping to Grouping, level to
    // NumGrouping, sorting to FieldSorting and numSorting to NumSorting. FieldCondition is always
    // 0.
    auto field = [&db](std::int64_t id, const char* name, int row, int num, int grouping, int level,
                       int sorting, int numSorting) {
        db.execute(
            "INSERT INTO ReportFields (Name, Report, [Row], Num, Grouping, NumGrouping, FieldCondition, "
            "FieldSorting, NumSorting) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)",
            {std::string(name), id, std::int64_t{row}, std::int64_t{num}, std::int64_t{grouping},
             std::int64_t{level}, std::int64_t{sorting}, std::int64_t{numSorting}});
    };
    m_plain = report("Plain", 3, 0, 0);
    // Project and Employee use grouping 1 at levels 1 and 2. Duration and Amount use grouping 2.
    // The other fields use grouping 0.
    field(m_plain, "Project", 0, 1, 1, 1, 1, 0);
    field(m_plain, "Employee", 0, 2, 1, 2, 1, 0);
    field(m_plain, "Start", 0, 3, 0, 0, 1, 0);
    field(m_plain, "ActivityName", 0, 4, 0, 0, 0, 0);
    field(m_plain, "Purpose", 0, 5, 0, 0, 1, 1);
    field(m_plain, "Duration", 0, 6, 2, 0, 0, 0);
    field(m_plain, "Amount", 0, 7, 2, 0, 0, 0);
    m_cross = report("Cross", 1, 1, 1);
    // The cross report puts one field on each of rows 0, 1 and 2: Project, Employee and Duration.
    field(m_cross, "Project", 0, 1, 1, 0, 1, 0);
    field(m_cross, "Employee", 1, 0, 0, 0, 0, 0);
    field(m_cross, "Duration", 2, 0, 0, 0, 0, 0);
}

BenchInstallation::~BenchInstallation() {
    // The error_code overload of remove_all reports failure into this variable instead of
    // throwing, so a folder that cannot be deleted never makes the destructor throw.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

double peakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Treats ru_maxrss as kilobytes, which is the unit Linux uses for it, so dividing by 1024
    // gives megabytes.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace horalux::bench
