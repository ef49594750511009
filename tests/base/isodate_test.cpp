// The neutral date form used where no regional format is injected.
#include "base/isodate.h"

#include <gtest/gtest.h>

namespace horalux::base {
namespace {

// The year must have four digits ("26-03-15" is refused), while the month and day may have one. A
// time may follow after a blank or "T", with two minute digits and optional seconds. "2026-02-29"
// is refused because 2026 is not a leap year, and a trailing blank with no time is refused too.
TEST(ParseIsoDate, ReadsDatesWithAnOptionalTimeAndRefusesTheRest) {
    const std::pair<const char*, std::optional<DateTime>> cases[] = {
        {"2026-03-15", makeDateTime(2026, 3, 15)},
        {"2026-3-5", makeDateTime(2026, 3, 5)},
        {"2026-03-15 9:30", makeDateTime(2026, 3, 15, 9, 30)},
        {"2026-03-15T23:59:59", makeDateTime(2026, 3, 15, 23, 59, 59)},
        {"1899-12-30", makeDateTime(1899, 12, 30)},
        {"2026-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-03-15 24:00", std::nullopt},
        {"2026-03-15 9:3", std::nullopt},
        {"2026-03-15 ", std::nullopt},
        {"3/15/2026", std::nullopt},
        {"", std::nullopt},
        {"26-03-15", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // The text is streamed so that a failure names its case.
        EXPECT_EQ(parseIsoDateTime(text), expected) << text;
    }
}

}  // namespace
}  // namespace horalux::base
