// Writes the rows of the working table: one per time entry and one per used expense line, every value
// bound, so a purpose or a name with quotes is stored whole.
#pragma once

#include "addin/host/database.h"
#include "base/datetime.h"

#include <optional>
#include <string>
#include <vector>

namespace horalux::reports {

// A reference field of a row: code, looked-up name and status. Only set when the code is not empty.
struct ReferenceField {
    std::string code;
    std::string name;
    int status = 0;  // 1 active, 0 inactive or not found
};

struct TimeEntryRow {
    base::DateTime start{};  // only the date is kept
    ReferenceField project, activity, employee;
    int durationMinutes = 0;
    double amount = 0.0;  // rounded to cents by the caller's rules
    bool billable = false;
    std::string purpose;
};

struct ExpenseLineRow {
    base::DateTime start{};
    ReferenceField project, expenseType, employee;
    double quantity = 0.0;
    double amount = 0.0;
    bool billable = false;
    std::string purpose;
};

class WorkingTableWriter {
  public:
    explicit WorkingTableWriter(host::Connection& tempDb);

    void clear();
    // Throws DatabaseError when the engine rejects the row; the caller goes on with the next one.
    void insert(const TimeEntryRow& row);
    void insert(const ExpenseLineRow& row);

  private:
    host::Connection& m_db;
    host::Statement m_insert;
};

// The day count of a date-time's date (time of day dropped).
double dayCountOfDate(base::DateTime value);

}  // namespace horalux::reports
