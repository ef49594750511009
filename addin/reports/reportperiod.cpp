// Report periods and output file names.
#include "addin/reports/reportperiod.h"

#include "base/isodate.h"

#include <charconv>
#include <cstdio>

namespace horalux::reports {

namespace {

std::chrono::year_month_day dayOf(base::DateTime value) {
    // floor to days drops the time of day, so an evening time still gives its own date.
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(value)};
}

}  // namespace

std::pair<base::DateTime, base::DateTime> currentMonthPeriod(base::DateTime today) {
    const auto ymd = dayOf(today);
    const int year = static_cast<int>(ymd.year());
    const int month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    // The end is asked as day 0 of the next month, which is month 13 in December.
    // base::makeDateTime receives these values as they are.
    return {base::makeDateTime(year, month, 1), base::makeDateTime(year, month + 1, 0)};
}

std::pair<base::DateTime, base::DateTime> lastFullMonthPeriod(base::DateTime today) {
    const auto ymd = dayOf(today);
    const int year = static_cast<int>(ymd.year());
    const int month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    // In January month - 1 is 0, and day 0 of the current month stands for the end of the month
    // before.
    return {base::makeDateTime(year, month - 1, 1), base::makeDateTime(year, month, 0)};
}

std::string reportFileName(std::string_view reportName, base::DateTime begin, base::DateTime end) {
    constexpr std::size_t kMaxBytes = 120;
    std::string safe;
    for (const char ch : reportName) {
        const auto byte = static_cast<unsigned char>(ch);
        // Control bytes, DEL, path separators, reserved characters, space and tab each become "_".
        // Bytes of 0x80 and above pass through, so non-ASCII names keep their UTF-8.
        const bool reserved = byte < 0x20 || byte == 0x7F ||
                              std::string_view("/\\:*?\"<>| \t").find(ch) != std::string_view::npos;
        safe += reserved ? '_' : ch;
    }
    // The trimming happens after the replacement, so "..a" becomes "a", while a name of only dots
    // ends up empty and becomes "report".
    while (!safe.empty() && (safe.front() == '.' || safe.front() == '-')) {
        safe.erase(safe.begin());
    }
    if (safe.empty()) {
        safe = "report";
    }
    std::string name = safe + "_" + base::formatIsoDate(begin) + "_" + base::formatIsoDate(end);
    if (name.size() > kMaxBytes) {
        std::size_t cut = kMaxBytes;
        // The cut steps back while name[cut] is a UTF-8 continuation byte, so a character
        // straddling the limit is dropped whole. A two-byte character at bytes 119 and 120 leaves
        // 119 bytes. The dates can be cut as well.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    return name + ".xlsx";
}

}  // namespace horalux::reports
