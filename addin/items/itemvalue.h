// What a stored value (a user property's value) means as a number, a text, a yes/no or a date, for the
// explorer's list, `horalux list` and the reports alike. A value is usually stored with its own type, but
// items written by other programs, imports or older versions may hold a number or a date as text; that text
// is read here, once, so the three show the same answer.
#pragma once

#include "addin/host/objectmodel.h"
#include "base/regional.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::items {

// A number as a user types it: blanks around, an optional sign, digits with at most one decimal separator,
// which is the regional one or "." (the forms accept both). Anything else, thousands grouping and exponents
// included, is no number.
std::optional<double> numberFromText(std::string_view text, const base::RegionalSettings& regional);

// A stored number as it is (when finite), a text read by numberFromText; nothing for other values.
std::optional<double> numberOf(const host::PropertyValue& value, const base::RegionalSettings& regional);

// A stored text as it is; empty for other values.
std::string textOf(const host::PropertyValue& value);

// A stored yes/no; nothing for other values.
std::optional<bool> yesNoOf(const host::PropertyValue& value);

// A stored date as it is; a text read as "YYYY-MM-DD" or else in the regional short date.
std::optional<base::DateTime> dateOf(const host::PropertyValue& value,
                                     const base::RegionalSettings& regional);

// A number field for people to read: the number in the regional general format; empty when there is none.
std::string numberDisplay(const host::PropertyValue& value, const base::RegionalSettings& regional);

// The numbers of one expense line (0 to kExpenseLines - 1); a missing or unreadable number is 0.
struct ExpenseLineNumbers {
    int line = 0;
    double amount = 0.0;
    double count = 0.0;
};

// The lines of an expense that are used (amount or count above 0), in line order, as the explorer and
// `horalux list` show them. `valueOf` answers the stored value of a user field by name ("Amount3").
std::vector<ExpenseLineNumbers> usedExpenseLines(
    const std::function<host::PropertyValue(const std::string& name)>& valueOf,
    const base::RegionalSettings& regional);

}  // namespace horalux::items
