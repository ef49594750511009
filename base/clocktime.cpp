// "H:MM" reading and writing.
#include "base/clocktime.h"

#include <charconv>
#include <cstdio>

namespace horalux::base {

std::optional<int> parseClockTime(std::string_view text) {
    const auto colon = text.find(':');
    // The colon must sit at index 1 or 2 with exactly two characters after it: "9:05" and "09:05"
    // pass, "9:5" and "123:00" fail.
    if (colon == std::string_view::npos || colon < 1 || colon > 2 || text.size() != colon + 3) {
        return std::nullopt;
    }
    int hour = -1;
    int minute = -1;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Each number must use its whole span, so "9a:05" fails.
    if (std::from_chars(begin, begin + colon, hour).ptr != begin + colon ||
        std::from_chars(begin + colon + 1, end, minute).ptr != end) {
        return std::nullopt;
    }
    // from_chars accepts a leading "-", which no clock time has.
    if (text[0] == '-' || text[colon + 1] == '-' || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return std::nullopt;
    }
    // "9:05" gives 9 * 60 + 5 = 545.
    return hour * 60 + minute;
}

std::string formatClockMinutes(int minutes) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
    return text;
}

std::string formatClockTime(DateTime value) {
    // The time since that day's midnight, truncated to whole minutes; seconds are dropped.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(
        value - std::chrono::floor<std::chrono::days>(value));
    return formatClockMinutes(static_cast<int>(minutes.count()));
}

}  // namespace horalux::base
