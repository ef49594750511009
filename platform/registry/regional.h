// The user's regional settings (decimal separator, short date and time patterns) and the one place where
// numbers, dates and times are written and read "as the user's regional settings say".
#pragma once

#include "base/datetime.h"

#include <optional>
#include <string>
#include <string_view>

namespace horalux::registry {

// Patterns use the letters of the desktop's date pictures: d dd ddd dddd, M MM MMM MMMM, y yy yyyy for
// dates; h hh (12-hour), H HH (24-hour), m mm, s ss, t tt (AM/PM) for times; text in '...' stands as is.
struct RegionalSettings {
    std::string decimalSeparator;  // "sDecimal", e.g. "." or ","
    std::string shortDate;         // "sShortDate", e.g. "M/d/yyyy", "dd.MM.yyyy", "yyyy-MM-dd"
    std::string timeFormat;        // "sTimeFormat", e.g. "HH:mm:ss", "h:mm:ss tt"
};

// Where the user's values live in the user scope of the registry.
inline constexpr std::string_view kInternationalKey = "Control Panel\\International";

// The user's settings: each value from the registry, or from the environment's locale when absent.
RegionalSettings currentRegionalSettings();

// The environment's locale alone (LC_ALL / LC_* / LANG), its short date forced to a four-digit year.
RegionalSettings localeRegionalSettings();

// Turns a C strftime date or time format ("%m/%d/%y", "%H:%M:%S") into a pattern as above; two-digit
// years become four-digit ones.
std::string patternFromStrftime(std::string_view format);

// General number format: no thousands separator, the user's decimal separator, no trailing zeros, "0"
// before the separator for values below 1, "-" for negatives; at most 15 significant digits.
std::string formatGeneralNumber(double value, const RegionalSettings& settings);

std::string formatShortDate(base::DateTime value, const RegionalSettings& settings);
std::string formatTime(base::DateTime value, const RegionalSettings& settings);

// Reads a date written in the short date pattern's field order (any of "/ - . ," or blanks between the
// fields; month names where the pattern has them; two-digit years 00-29 as 20xx, 30-99 as 19xx; a first
// field of four digits is read as year-month-day). A time may follow ("9:30", "9:30:15", "2:05 PM"); a
// date alone means midnight. Nothing when the text is not such a date.
std::optional<base::DateTime> parseShortDate(std::string_view text, const RegionalSettings& settings);

}  // namespace horalux::registry
