// Clock times of a day written "H:MM" (no leading zero on the hour), the one form the start-time
// services, the forms and the command line write and read.
#pragma once

#include "base/datetime.h"

#include <optional>
#include <string>
#include <string_view>

namespace horalux::base {

// Minutes after midnight of "H:MM" or "HH:MM" (0:00 to 23:59); none for anything else (no blanks,
// seconds, signs or other separators).
std::optional<int> parseClockTime(std::string_view text);

// "H:MM" of minutes after midnight (0 to 1439).
std::string formatClockMinutes(int minutes);

// "H:MM" of a date-time's time of day.
std::string formatClockTime(DateTime value);

}  // namespace horalux::base
