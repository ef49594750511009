// Dates written the neutral way, "YYYY-MM-DD": on the command line, in file names and wherever no
// regional format applies.
#pragma once

#include "base/datetime.h"

#include <optional>
#include <string>
#include <string_view>

namespace horalux::base {

// "2004-03-05" (exactly ten characters, a real calendar date) as midnight of that day; nothing otherwise.
std::optional<DateTime> parseIsoDate(std::string_view text);

// "YYYY-M-D" or "YYYY-MM-DD", optionally followed by " H:MM" or " H:MM:SS" (or "T" instead of the blank);
// anything else gives none.
std::optional<DateTime> parseIsoDateTime(std::string_view text);

// The day of a date-time as "2004-03-05".
std::string formatIsoDate(DateTime value);

}  // namespace horalux::base
