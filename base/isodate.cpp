// Neutral dates: reading and writing "YYYY-MM-DD".
#include "base/isodate.h"

#include <charconv>
#include <cstdio>

namespace horalux::base {
namespace {

// Advances pos over at most maxDigits ASCII digits, so no sign is ever read and the value always
// fits an int; fewer than minDigits fails.
bool readInt(std::string_view text, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits,
             int& out) {
    const std::size_t begin = pos;
    while (pos < text.size() && pos - begin < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        ++pos;
    }
    if (pos - begin < minDigits) {
        return false;
    }
    std::from_chars(text.data() + begin, text.data() + pos, out);
    return true;
}

// pos moves only on a match, so a failed expect lets another separator be tried at the same place.
bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

std::optional<DateTime> parseIsoDate(std::string_view text) {
    // Fixed layout: exactly ten characters with hyphens at indexes 4 and 7.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    auto number = [text](std::size_t from, std::size_t length) -> std::optional<int> {
        int value = 0;
        const char* first = text.data() + from;
        const auto result = std::from_chars(first, first + length, value);
        // Each part must be wholly a number, so "2024-1a-05" fails.
        if (result.ec != std::errc() || result.ptr != first + length) {
            return std::nullopt;
        }
        return value;
    };
    const auto year = number(0, 4);
    const auto month = number(5, 2);
    const auto day = number(8, 2);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    const std::chrono::year_month_day ymd{std::chrono::year{*year},
                                          std::chrono::month{static_cast<unsigned>(*month)},
                                          std::chrono::day{static_cast<unsigned>(*day)}};
    // ok() rejects month 13 or day 31 of a 30-day month, so makeDateTime's carry-over never
    // applies; a negative month or day becomes a huge unsigned value and fails too.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return makeDateTime(*year, *month, *day);
}

std::optional<DateTime> parseIsoDateTime(std::string_view text) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Looser than parseIsoDate: the year has exactly four digits, month and day one or two.
    if (!readInt(text, pos, 4, 4, year) || !expect(text, pos, '-') || !readInt(text, pos, 1, 2, month) ||
        !expect(text, pos, '-') || !readInt(text, pos, 1, 2, day)) {
        return std::nullopt;
    }
    // A date alone is accepted with time 0:00:00.
    if (pos < text.size()) {
        // A space or 'T', an hour of one or two digits and a minute of exactly two; seconds are
        // optional after a second colon.
        if (!(expect(text, pos, ' ') || expect(text, pos, 'T')) || !readInt(text, pos, 1, 2, hour) ||
            !expect(text, pos, ':') || !readInt(text, pos, 2, 2, minute)) {
            return std::nullopt;
        }
        if (expect(text, pos, ':') && !readInt(text, pos, 2, 2, second)) {
            return std::nullopt;
        }
        // Trailing text after the time fails.
        if (pos != text.size()) {
            return std::nullopt;
        }
    }
    const std::chrono::year_month_day ymd{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    // readInt takes only digits, so only the upper bounds need checking.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return makeDateTime(year, month, day, hour, minute, second);
}

std::string formatIsoDate(DateTime value) {
    // Flooring to days drops the time of day; year, month and day are written zero-padded.
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(value)};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buffer;
}

}  // namespace horalux::base
