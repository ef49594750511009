// Regional settings (decimal separator, short date and time patterns) and the one place where numbers,
// dates and times are written and read "as the user's regional settings say". Where the settings come
// from is the host's business (addin/host/settings.h).
#pragma once

#include "base/datetime.h"

#include <optional>
#include <string>
#include <string_view>

namespace horalux::base {

// Patterns use the letters of the desktop's date pictures: d dd ddd dddd, M MM MMM MMMM, y yy yyyy for
// dates; h hh (12-hour), H HH (24-hour), m mm, s ss, t tt (AM/PM) for times; text in '...' stands as is.
struct RegionalSettings {
    std::string decimalSeparator;  // "sDecimal", e.g. "." or ","
    std::string shortDate;         // "sShortDate", e.g. "M/d/yyyy", "dd.MM.yyyy", "yyyy-MM-dd"
    std::string timeFormat;        // "sTimeFormat", e.g. "HH:mm:ss", "h:mm:ss tt"
};

// What stands when nothing else is known (no locale, no settings store).
inline const RegionalSettings kInvariantRegional{".", "MM/dd/yyyy", "HH:mm:ss"};

// Turns a C strftime date or time format ("%m/%d/%y", "%H:%M:%S") into a pattern as above; two-digit
// years become four-digit ones.
std::string patternFromStrftime(std::string_view format);

// True when a date pattern holds a day, a month and a year.
bool hasDayMonthYear(std::string_view pattern);

// General number format: no thousands separator, the user's decimal separator, no trailing zeros, "0"
// before the separator for values below 1, "-" for negatives; at most 15 significant digits.
std::string formatGeneralNumber(double value, const RegionalSettings& settings);

std::string formatShortDate(DateTime value, const RegionalSettings& settings);
std::string formatTime(DateTime value, const RegionalSettings& settings);

// Reads a date written in the short date pattern's field order (any of "/ - . ," or blanks between the
// fields; month names where the pattern has them; two-digit years 00-29 as 20xx, 30-99 as 19xx; a first
// field of four digits is read as year-month-day). A time may follow ("9:30", "9:30:15", "2:05 PM"); a
// date alone means midnight. Nothing when the text is not such a date.
std::optional<DateTime> parseShortDate(std::string_view text, const RegionalSettings& settings);

}  // namespace horalux::base
