// What the timer and week commands share: the time entries folder of the profile, the employee a command
// is about, and a timer in words.
#pragma once

#include "addin/items/timer.h"
#include "cli/commands/addcommands.h"

#include <string>
#include <string_view>

namespace horalux::cli {

// The employee given, or the Default_Employee setting.
std::string employeeOrDefault(std::string_view given);
// " for E1", or "" for the entries without an employee.
std::string forEmployee(std::string_view employee);
// "P101 DEV since 9:00" (with the day when it is not today's).
std::string timerText(const items::RunningTimer& timer, base::DateTime now);

}  // namespace horalux::cli
