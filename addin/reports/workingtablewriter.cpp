// Working-table rows. Columns of a reference field whose code is empty stay null, as do the columns a
// row kind never sets (activity of an expense line, expense type and duration of a time entry).
#include "addin/reports/workingtablewriter.h"

#include "addin/reports/extractionrules.h"
#include "addin/reports/reportcodes.h"

namespace horalux::reports {

namespace {

constexpr const char* kInsert =
    "INSERT INTO Expenses (Start, TypeEntry, Project, ProjectName, ProjectStatus, Activity, ActivityName, "
    "ActivityStatus, Employee, EmployeeName, EmployeeStatus, ExpenseType, ExpenseTypeName, "
    "ExpenseTypeStatus, "
    "Customer, Duration, Quantity, Amount, Billable, Purpose) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'no', ?, ?, ?, ?, ?)";

constexpr std::size_t kColumns = 19;

void setText(host::DbValue& slot, const std::string& text) {
    if (auto* kept = std::get_if<std::string>(&slot)) {
        kept->assign(text);  // keeps the slot's buffer from row to row
    } else {
        slot = text;
    }
}

void addReference(std::vector<host::DbValue>& values, std::size_t at, const ReferenceField* field) {
    if (field == nullptr || field->code.empty()) {
        for (std::size_t i = 0; i < 3; ++i) {
            values[at + i] = std::monostate{};
        }
        return;
    }
    setText(values[at], field->code);
    setText(values[at + 1], field->name);
    values[at + 2] = std::int64_t{field->status == 1 ? 1 : 0};
}

}  // namespace

double dayCountOfDate(base::DateTime value) {
    return base::toDayCount(std::chrono::floor<std::chrono::days>(value));
}

WorkingTableWriter::WorkingTableWriter(host::Connection& tempDb)
    : m_db(tempDb),
      m_timeEntry(tempDb.prepareStatement(kInsert)),
      m_expenseLine(tempDb.prepareStatement(kInsert)) {}

void WorkingTableWriter::clear() {
    m_db.execute("DELETE FROM Expenses");
}

void WorkingTableWriter::insert(const TimeEntryRow& row) {
    std::vector<host::DbValue>& values = m_values;
    values.resize(kColumns);
    values[0] = dayCountOfDate(row.start);
    values[1] = std::int64_t{codeOf(EntryType::TimeEntry)};
    addReference(values, 2, &row.project);
    addReference(values, 5, &row.activity);
    addReference(values, 8, &row.employee);
    addReference(values, 11, nullptr);
    values[14] = static_cast<double>(row.durationMinutes) / 1440.0;
    values[15] = std::monostate{};
    values[16] = row.amount;
    values[17] = std::int64_t{row.billable ? 1 : 0};
    setText(values[18], cutPurpose(row.purpose));
    m_timeEntry.execute(values);
}

void WorkingTableWriter::insert(const ExpenseLineRow& row) {
    std::vector<host::DbValue>& values = m_values;
    values.resize(kColumns);
    values[0] = dayCountOfDate(row.start);
    values[1] = std::int64_t{codeOf(EntryType::ExpenseLine)};
    addReference(values, 2, &row.project);
    addReference(values, 5, nullptr);
    addReference(values, 8, &row.employee);
    addReference(values, 11, &row.expenseType);
    values[14] = std::monostate{};
    values[15] = row.quantity;
    values[16] = row.amount;
    values[17] = std::int64_t{row.billable ? 1 : 0};
    setText(values[18], cutPurpose(row.purpose));
    m_expenseLine.execute(values);
}

}  // namespace horalux::reports
