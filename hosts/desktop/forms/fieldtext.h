// How form fields read and write their texts: numbers in the user's decimal separator, dates in the
// user's short date format, start times as hours and minutes.
#pragma once

#include "base/datetime.h"
#include "platform/registry/regional.h"

#include <optional>
#include <string>
#include <string_view>

namespace horalux::desktop {

std::string trimmed(std::string_view text);
bool hasDigit(std::string_view text);

// A number as the user types it: an optional sign, digits, and one decimal separator (the user's, or
// "."), blanks around it. No thousands separators, letters or exponents; none when it is not such a number.
std::optional<double> parseFieldNumber(std::string_view text, const base::RegionalSettings& regional);
// The general number format of the user ("12.5", "12,5", "-3").
std::string formatFieldNumber(double value, const base::RegionalSettings& regional);

// A day in the user's short date format; a time typed after it is dropped. None when unreadable.
std::optional<base::DateTime> parseFieldDate(std::string_view text, const base::RegionalSettings& regional);
std::string formatFieldDate(base::DateTime value, const base::RegionalSettings& regional);

// Minutes after midnight of "H:MM" (0:00 to 23:59), as the start-time service writes them; none otherwise.
std::optional<int> parseClockTime(std::string_view text);
// "H:MM" of a date-time's time of day.
std::string formatClockTime(base::DateTime value);

}  // namespace horalux::desktop
