// Working-table rows. Columns of a reference field whose code is empty stay null, as do the columns a
// row kind never sets (activity of an expense line, expense type and duration of a time entry).
#include "addin/reports/workingtablewriter.h"

#include "addin/reports/extractionrules.h"

namespace horalux::reports {

namespace {

constexpr const char* kInsert =
    "INSERT INTO Expenses (Start, TypeEntry, Project, ProjectName, ProjectStatus, Activity, ActivityName, "
    "ActivityStatus, Employee, EmployeeName, EmployeeStatus, ExpenseType, ExpenseTypeName, "
    "ExpenseTypeStatus, "
    "Customer, Duration, Quantity, Amount, Billable, Purpose) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'no', ?, ?, ?, ?, ?)";

void addReference(std::vector<host::DbValue>& values, const ReferenceField* field) {
    if (field == nullptr || field->code.empty()) {
        for (int i = 0; i < 3; ++i) {
            values.emplace_back(std::monostate{});
        }
        return;
    }
    values.emplace_back(field->code);
    values.emplace_back(field->name);
    values.emplace_back(std::int64_t{field->status == 1 ? 1 : 0});
}

}  // namespace

double dayCountOfDate(host::DateTime value) {
    return host::toDayCount(std::chrono::floor<std::chrono::days>(value));
}

WorkingTableWriter::WorkingTableWriter(host::Connection& tempDb)
    : m_db(tempDb),
      m_timeEntry(tempDb.prepareStatement(kInsert)),
      m_expenseLine(tempDb.prepareStatement(kInsert)) {}

void WorkingTableWriter::clear() {
    m_db.execute("DELETE FROM Expenses");
}

void WorkingTableWriter::insert(const TimeEntryRow& row) {
    std::vector<host::DbValue> values;
    values.reserve(19);
    values.emplace_back(dayCountOfDate(row.start));
    values.emplace_back(std::int64_t{0});
    addReference(values, &row.project);
    addReference(values, &row.activity);
    addReference(values, &row.employee);
    addReference(values, nullptr);
    values.emplace_back(static_cast<double>(row.durationMinutes) / 1440.0);
    values.emplace_back(std::monostate{});
    values.emplace_back(row.amount);
    values.emplace_back(std::int64_t{row.billable ? 1 : 0});
    values.emplace_back(cutPurpose(row.purpose));
    m_timeEntry.execute(values);
}

void WorkingTableWriter::insert(const ExpenseLineRow& row) {
    std::vector<host::DbValue> values;
    values.reserve(19);
    values.emplace_back(dayCountOfDate(row.start));
    values.emplace_back(std::int64_t{1});
    addReference(values, &row.project);
    addReference(values, nullptr);
    addReference(values, &row.employee);
    addReference(values, &row.expenseType);
    values.emplace_back(std::monostate{});
    values.emplace_back(row.quantity);
    values.emplace_back(row.amount);
    values.emplace_back(std::int64_t{row.billable ? 1 : 0});
    values.emplace_back(cutPurpose(row.purpose));
    m_expenseLine.execute(values);
}

}  // namespace horalux::reports
