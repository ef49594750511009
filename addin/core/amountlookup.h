// The dated amount of an expense type for a day, a project and an employee, from the expense types data
// folder: four candidates from the most specific to the most general; the latest "Begin" wins, and on
// equal dates the more specific one.
#pragma once

#include "addin/host/settings.h"

#include <cstdint>
#include <string_view>

namespace horalux::core {

// Month and day outside their ranges carry over. An empty expense type gives 0 without touching the
// store. Amounts are money: they keep their cents (rounded to cents, halves away from zero) at any size,
// so 0.30 a kilometre stays 0.30 and an amount above 32,767 is no error. Throws host::AutomationError when
// the folder cannot be resolved, when a found item lacks "Begin" or "Amount", or when an amount is not
// finite.
double GetAmount(std::int16_t DayEntry, std::int16_t MonthEntry, std::int16_t YearEntry,
                 std::string_view ExpenseType, std::string_view Project, std::string_view Employee,
                 const base::RegionalSettings& regional);

// The same with the user's current regional settings.
double GetAmount(std::int16_t DayEntry, std::int16_t MonthEntry, std::int16_t YearEntry,
                 std::string_view ExpenseType, std::string_view Project, std::string_view Employee);

// An amount rounded to whole cents (base::roundToCents); throws host::AutomationError when it is not
// finite.
double roundToMoney(double value);

// A number rounded to the nearest whole number, halves to the even neighbour, into an Integer; throws
// host::AutomationError when it is not finite or outside -32768..32767.
std::int16_t roundToInteger(double value);

}  // namespace horalux::core
