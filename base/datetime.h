// Date-times as the add-in sees them: local wall-clock times, and the day-count form (days since
// 1899-12-30 with the time as a fraction) that item dates, working-table dates and spreadsheet serials use.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>

namespace horalux::base {

using DateTime = std::chrono::local_seconds;

// A duration stored as a fraction of a day (working table, spreadsheet cells formatted "[h]:mm").
struct DayFraction {
    double days = 0.0;
    bool operator==(const DayFraction&) const = default;
};

// Builds a date-time; months and days outside their range carry over into the neighbouring months and
// years (month 13 is January of the next year, day 0 the last day of the previous month).
inline DateTime makeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    using namespace std::chrono;
    const int monthIndex = month - 1;
    const int yearCarry = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const int normalMonth = monthIndex - yearCarry * 12 + 1;
    const local_days first = local_days{std::chrono::year{year + yearCarry} / normalMonth / 1};
    return first + days{day - 1} + hours{hour} + minutes{minute} + seconds{second};
}

inline constexpr std::chrono::local_days kDayZero =
    std::chrono::local_days{std::chrono::year{1899} / 12 / 30};

// Days since 1899-12-30, time of day as the fraction (the 1900 date system from March 1900 on).
inline double toDayCount(DateTime t) {
    using namespace std::chrono;
    return static_cast<double>((t - kDayZero).count()) / 86400.0;
}

// Inverse of toDayCount, rounded to the nearest second.
inline DateTime fromDayCount(double dayCount) {
    using namespace std::chrono;
    const auto secondsSinceZero = static_cast<std::int64_t>(std::llround(dayCount * 86400.0));
    return kDayZero + seconds{secondsSinceZero};
}

}  // namespace horalux::base
