// The user field names of the items the store holds (beside itemclasses.h, their message classes), and the
// built-in fields that reference items reuse. Forms, stores and reports name these fields: never rename.
#pragma once

#include "addin/host/itemclasses.h"

#include <string>
#include <string_view>

namespace horalux::host {

// Reference items (projects, activities, employees, expense types) reuse built-in fields: the code is in
// Mileage, the name in Subject, and the status in Role, where exactly kActiveRole means active.
inline constexpr std::string_view kActiveRole = "Active";

// Time entries and expenses name the reference items they belong to by code.
inline constexpr std::string_view kProjectField = "Project";
inline constexpr std::string_view kActivityField = "Activity";
inline constexpr std::string_view kEmployeeField = "Employee";
inline constexpr std::string_view kBillableField = "Billable";
inline constexpr std::string_view kPurposeField = "Purpose";

// The fields of expense line n (0 to kExpenseLines - 1): the name and one digit, "Amount0" to "Amount9".
struct ExpenseLineFields {
    std::string amount, count, billable, expenseType, billPurpose;
};
inline ExpenseLineFields expenseLineFields(int line) {
    const std::string digit = std::to_string(line);
    return {"Amount" + digit, "Count" + digit, "Billable" + digit, "ExpenseType" + digit,
            "BillPurpose" + digit};
}

}  // namespace horalux::host
