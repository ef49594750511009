// Working-table rows. Columns of a reference field whose code is empty stay null, as do the columns a
// row kind never sets (activity of an expense line, expense type and duration of a time entry).
#include "addin/reports/workingtablewriter.h"

#include "addin/reports/extractionrules.h"
#include "addin/reports/reportcodes.h"
#include "addin/reports/workingtable.h"

namespace horalux::reports {

namespace {

// The code, name and status columns of one reference field.
struct ReferenceColumns {
    std::size_t code;
    std::size_t name;
    std::size_t status;
};

constexpr ReferenceColumns kProject{columnIndex("Project"), columnIndex("ProjectName"),
                                    columnIndex("ProjectStatus")};
constexpr ReferenceColumns kActivity{columnIndex("Activity"), columnIndex("ActivityName"),
                                     columnIndex("ActivityStatus")};
constexpr ReferenceColumns kEmployee{columnIndex("Employee"), columnIndex("EmployeeName"),
                                     columnIndex("EmployeeStatus")};
constexpr ReferenceColumns kExpenseType{columnIndex("ExpenseType"), columnIndex("ExpenseTypeName"),
                                        columnIndex("ExpenseTypeStatus")};

void setText(host::DbValue& slot, const std::string& text) {
    if (auto* kept = std::get_if<std::string>(&slot)) {
        kept->assign(text);  // keeps the slot's buffer from row to row
    } else {
        slot = text;
    }
}

void setReference(std::vector<host::DbValue>& values, const ReferenceColumns& columns,
                  const ReferenceField* field) {
    if (field == nullptr || field->code.empty()) {
        values[columns.code] = std::monostate{};
        values[columns.name] = std::monostate{};
        values[columns.status] = std::monostate{};
        return;
    }
    setText(values[columns.code], field->code);
    setText(values[columns.name], field->name);
    values[columns.status] = std::int64_t{field->status == 1 ? 1 : 0};
}

// The columns both row kinds set alike.
void setCommon(std::vector<host::DbValue>& values, EntryType type, base::DateTime start,
               const ReferenceField& project, const ReferenceField& employee, double amount, bool billable,
               const std::string& purpose) {
    values.resize(kWorkingColumns.size());
    values[columnIndex("Start")] = dayCountOfDate(start);
    values[columnIndex("TypeEntry")] = std::int64_t{codeOf(type)};
    setReference(values, kProject, &project);
    setReference(values, kEmployee, &employee);
    setText(values[columnIndex("Customer")], "no");
    values[columnIndex("Amount")] = amount;
    values[columnIndex("Billable")] = std::int64_t{billable ? 1 : 0};
    setText(values[columnIndex("Purpose")], cutPurpose(purpose));
}

}  // namespace

double dayCountOfDate(base::DateTime value) {
    return base::toDayCount(std::chrono::floor<std::chrono::days>(value));
}

WorkingTableWriter::WorkingTableWriter(host::Connection& tempDb)
    : m_db(tempDb), m_insert(tempDb.prepareStatement(workingTableInsert())) {}

void WorkingTableWriter::clear() {
    m_db.execute("DELETE FROM " + std::string(kWorkingTableName));
}

void WorkingTableWriter::insert(const TimeEntryRow& row) {
    setCommon(m_values, EntryType::TimeEntry, row.start, row.project, row.employee, row.amount, row.billable,
              row.purpose);
    setReference(m_values, kActivity, &row.activity);
    setReference(m_values, kExpenseType, nullptr);
    m_values[columnIndex("Duration")] = static_cast<double>(row.durationMinutes) / 1440.0;
    m_values[columnIndex("Quantity")] = std::monostate{};
    m_insert.execute(m_values);
}

void WorkingTableWriter::insert(const ExpenseLineRow& row) {
    setCommon(m_values, EntryType::ExpenseLine, row.start, row.project, row.employee, row.amount,
              row.billable, row.purpose);
    setReference(m_values, kActivity, nullptr);
    setReference(m_values, kExpenseType, &row.expenseType);
    m_values[columnIndex("Duration")] = std::monostate{};
    m_values[columnIndex("Quantity")] = row.quantity;
    m_insert.execute(m_values);
}

}  // namespace horalux::reports
