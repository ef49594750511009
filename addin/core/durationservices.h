// The duration and start-time services the item forms call: typed durations to minutes and to words,
// typed start times normalised. Pure text functions: no settings read, no error raised.
#pragma once

#include "base/numbertext.h"
#include "base/regional.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace horalux::core {

// The number at the start of a text, as the forms read it (base/numbertext.h).
using base::leadingNumber;

// Minutes of a typed duration ("90", "1,5h", "0.5 days", "30 min"); 0 outside the 32-bit range.
std::int32_t intGetDuration(std::string_view strDuration);

// The duration in words ("1 minute", "45 minutes", "1.5 hours", "0.75 days"), numbers in the general
// number format of the given regional settings.
std::string strGetDuration(std::string_view strDuration, const base::RegionalSettings& regional);

// A typed start time as hours, ":" and at least two-digit minutes ("9:5" -> "9:05"); "0:00" when unreadable.
std::string strGetStartTime(std::string_view strStartTime, const base::RegionalSettings& regional);

}  // namespace horalux::core
