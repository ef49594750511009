// Strict readings of what a person types for a duration or an amount, for entry points that must refuse
// rather than guess: the command line now, the desktop forms later. The lenient form services stay as
// they are for the callers that rely on their conversions.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace horalux::core {

// The largest amount or count accepted: far above any real bill, and small enough that every amount up
// to it still has exact cents in a double.
inline constexpr double kMaxTypedAmount = 1e12;

// The minutes of a duration that the duration grammar understands whole: a number of 0 or more (digits,
// at most one "." or "," as decimal point), then optionally a unit, blanks allowed around it: m, min,
// mins, minute, minutes, h, hour, hours, d, day, days. Nothing when anything else is typed ("abc",
// "1:30", "1w", "-1h", "2h 30m") or when the minutes do not fit the 32-bit range. The minutes are those
// intGetDuration gives for the same text.
std::optional<std::int32_t> readTypedDuration(std::string_view text);

// An amount or count written as a plain decimal number of 0 or more (digits, at most one "." or "," as
// decimal point, blanks around it), at most kMaxTypedAmount. Nothing for signs, exponents, "NaN", "inf",
// thousands separators or any other text.
std::optional<double> readTypedAmount(std::string_view text);

}  // namespace horalux::core
