// Message classes of the items the store holds: part of the object model the add-in and its host share
// (the host opens each class in its form). The two entry classes are fixed by the forms; the others name
// the forms of the reference and dated-amount items this product ships.
#pragma once

#include <string_view>

namespace horalux::host {

inline constexpr std::string_view kTimeEntryClass = "IPM.Activity.Time Entry";
inline constexpr std::string_view kExpenseClass = "IPM.Activity.Expense";
inline constexpr std::string_view kProjectClass = "IPM.Activity.Project";
inline constexpr std::string_view kActivityClass = "IPM.Activity.Activity";
inline constexpr std::string_view kEmployeeClass = "IPM.Activity.Employee";
inline constexpr std::string_view kExpenseTypeClass = "IPM.Activity.Expense Type";
inline constexpr std::string_view kRateClass = "IPM.Activity.Rate";
inline constexpr std::string_view kRatesDataClass = "IPM.Activity.Rates Data";
inline constexpr std::string_view kExpenseTypesDataClass = "IPM.Activity.Expense Types Data";

// Expense items carry up to ten lines, numbered 0 to 9.
inline constexpr int kExpenseLines = 10;

}  // namespace horalux::host
