// Working-table rows. Columns of a reference field whose code is empty stay null, as do the columns a
// row kind never sets (activity of an expense line, expense type and duration of a time entry). Every value
// is bound straight from the row, which outlives the run of the insert.
#include "addin/reports/workingtablewriter.h"

#include "addin/reports/extractionrules.h"
#include "addin/reports/reportcodes.h"
#include "addin/reports/workingtable.h"

namespace horalux::reports {

namespace {

// The parameter of a column in the insert (1-based, in list order).
consteval int parameterOf(std::string_view column) {
    return static_cast<int>(columnIndex(column)) + 1;
}

// The code, name and status parameters of one reference field.
struct ReferenceColumns {
    int code;
    int name;
    int status;
};

constexpr ReferenceColumns kProject{parameterOf("Project"), parameterOf("ProjectName"),
                                    parameterOf("ProjectStatus")};
constexpr ReferenceColumns kActivity{parameterOf("Activity"), parameterOf("ActivityName"),
                                     parameterOf("ActivityStatus")};
constexpr ReferenceColumns kEmployee{parameterOf("Employee"), parameterOf("EmployeeName"),
                                     parameterOf("EmployeeStatus")};
constexpr ReferenceColumns kExpenseType{parameterOf("ExpenseType"), parameterOf("ExpenseTypeName"),
                                        parameterOf("ExpenseTypeStatus")};

void bindReference(host::Statement& insert, const ReferenceColumns& columns, const ReferenceField* field) {
    if (field == nullptr || field->code.empty()) {
        insert.bindNull(columns.code);
        insert.bindNull(columns.name);
        insert.bindNull(columns.status);
        return;
    }
    insert.bindText(columns.code, field->code);
    insert.bindText(columns.name, field->name);
    insert.bindInteger(columns.status, field->status == 1 ? 1 : 0);
}

// The columns both row kinds set alike.
void bindCommon(host::Statement& insert, EntryType type, base::DateTime start, const ReferenceField& project,
                const ReferenceField& employee, double amount, bool billable, const std::string& purpose) {
    insert.bindReal(parameterOf("Start"), dayCountOfDate(start));
    insert.bindInteger(parameterOf("TypeEntry"), codeOf(type));
    bindReference(insert, kProject, &project);
    bindReference(insert, kEmployee, &employee);
    insert.bindText(parameterOf("Customer"), "no");
    insert.bindReal(parameterOf("Amount"), amount);
    insert.bindInteger(parameterOf("Billable"), billable ? 1 : 0);
    insert.bindText(parameterOf("Purpose"), purposePart(purpose));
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
    bindCommon(m_insert, EntryType::TimeEntry, row.start, row.project, row.employee, row.amount, row.billable,
               row.purpose);
    bindReference(m_insert, kActivity, &row.activity);
    bindReference(m_insert, kExpenseType, nullptr);
    m_insert.bindReal(parameterOf("Duration"), static_cast<double>(row.durationMinutes) / 1440.0);
    m_insert.bindNull(parameterOf("Quantity"));
    m_insert.run();
}

void WorkingTableWriter::insert(const ExpenseLineRow& row) {
    bindCommon(m_insert, EntryType::ExpenseLine, row.start, row.project, row.employee, row.amount,
               row.billable, row.purpose);
    bindReference(m_insert, kActivity, nullptr);
    bindReference(m_insert, kExpenseType, &row.expenseType);
    m_insert.bindNull(parameterOf("Duration"));
    m_insert.bindReal(parameterOf("Quantity"), row.quantity);
    m_insert.run();
}

}  // namespace horalux::reports
