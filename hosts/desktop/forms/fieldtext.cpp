// Reading and writing field texts through the regional settings.
#include "hosts/desktop/forms/fieldtext.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace horalux::desktop {

std::string trimmed(std::string_view text) {
    // Text that is all blanks, tabs and line breaks trims to an empty string.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

bool hasDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

std::optional<double> parseFieldNumber(std::string_view text, const base::RegionalSettings& regional) {
    const std::string typed = trimmed(text);
    // A separator that is empty is never matched, and "." is accepted in either case.
    const std::string_view separator = regional.decimalSeparator;
    // Copied character by character so the user's separator (which may be longer than one byte) becomes ".".
    std::string number;
    bool point = false;
    for (std::size_t i = 0; i < typed.size();) {
        const bool isSeparator = !separator.empty() && typed.compare(i, separator.size(), separator) == 0;
        if (isSeparator || typed[i] == '.') {
            // Example with separator ",": "12,5" becomes "12.5", while "1.234,5" meets a second
            // separator and is refused.
            if (point) {
                return std::nullopt;  // a second separator: thousands grouping we do not read
            }
            point = true;
            number += '.';
            i += isSeparator ? separator.size() : 1;
        } else if ((typed[i] == '-' || typed[i] == '+') && i == 0) {
            number += typed[i] == '-' ? "-" : "";
            ++i;
        } else if (typed[i] >= '0' && typed[i] <= '9') {
            number += typed[i++];
        } else {
            return std::nullopt;
        }
    }
    // Text made of a sign or separator alone, such as "-" or ",", has no digit and is no number.
    if (!hasDigit(number)) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    // The whole rebuilt text must be consumed; a value out of double's range fails here as well.
    if (error != std::errc{} || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

std::string formatFieldNumber(double value, const base::RegionalSettings& regional) {
    return base::formatGeneralNumber(value, regional);
}

std::optional<base::DateTime> parseFieldDate(std::string_view text, const base::RegionalSettings& regional) {
    const auto parsed = base::parseShortDate(trimmed(text), regional);
    if (!parsed) {
        return std::nullopt;
    }
    // Flooring to the day drops any time the parser read.
    return std::chrono::floor<std::chrono::days>(*parsed);
}

std::string formatFieldDate(base::DateTime value, const base::RegionalSettings& regional) {
    return base::formatShortDate(std::chrono::floor<std::chrono::days>(value), regional);
}

std::optional<int> parseClockTime(std::string_view text) {
    const auto colon = text.find(':');
    // Exactly two characters must follow a non-leading colon: "9:05" and "13:07" pass, while "9:5"
    // and ":05" do not.
    if (colon == std::string_view::npos || colon == 0 || text.size() != colon + 3) {
        return std::nullopt;
    }
    int hour = -1;
    int minute = -1;
    const char* begin = text.data();
    // Each part must be consumed whole; from_chars refuses a leading "+", so "+9:00" fails here.
    if (std::from_chars(begin, begin + colon, hour).ptr != begin + colon ||
        std::from_chars(begin + colon + 1, begin + text.size(), minute).ptr != begin + text.size()) {
        return std::nullopt;
    }
    // A "-1" hour parses but is refused by this range check; "9:05" gives 9 * 60 + 5 = 545.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return std::nullopt;
    }
    return hour * 60 + minute;
}

std::string formatClockTime(base::DateTime value) {
    // The minutes since midnight: 13:07 gives 787, printed as "13:07"; the hour is not
    // zero-padded, so 9:05 prints as "9:05".
    const auto minutes =
        std::chrono::duration_cast<std::chrono::minutes>(value - std::chrono::floor<std::chrono::days>(value))
            .count();
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(minutes / 60),
                  static_cast<int>(minutes % 60));
    return text;
}

}  // namespace horalux::desktop
