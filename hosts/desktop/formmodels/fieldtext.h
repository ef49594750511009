// How form fields read and write their texts: numbers in the user's decimal separator and dates in the
// user's short date format. Start times are "H:MM" (base/clocktime.h).
#pragma once

#include "base/datetime.h"
#include "platform/registry/regional.h"

#include <optional>
#include <string>
#include <string_view>

namespace horalux::desktop {

std::string trimmed(std::string_view text);
bool hasDigit(std::string_view text);

// A number as the user types it, with the user's decimal separator (items::readNumber).
std::optional<double> parseFieldNumber(std::string_view text, const base::RegionalSettings& regional);
// The general number format of the user ("12.5", "12,5", "-3").
std::string formatFieldNumber(double value, const base::RegionalSettings& regional);

// Money as totals show it: two decimals with the user's decimal separator ("401.00", "0,30").
std::string formatFieldMoney(double value, const base::RegionalSettings& regional);

// A day in the user's short date format; a time typed after it is dropped. None when unreadable.
std::optional<base::DateTime> parseFieldDate(std::string_view text, const base::RegionalSettings& regional);
std::string formatFieldDate(base::DateTime value, const base::RegionalSettings& regional);

}  // namespace horalux::desktop
