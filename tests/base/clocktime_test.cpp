// "H:MM" clock times and the fixed clock.
#include "base/clocktime.h"
#include "base/clock.h"

#include <gtest/gtest.h>

namespace horalux::base {
namespace {

// Each case pairs a text with the minutes after midnight it should read as, or nullopt when it
// must be refused. "9:30" reads as 9 * 60 + 30 = 570. Only 0:00 to 23:59 is taken, with exactly
// two minute digits. Blanks, signs, a "." and a missing colon are all refused.
TEST(ClockTime, ReadsHoursAndMinutesOfOneDayOnly) {
    struct Case {
        const char* text;
        std::optional<int> minutes;
    };
    for (const Case& c :
         {Case{"9:30", 570}, Case{"09:30", 570}, Case{"0:00", 0}, Case{"23:59", 1439},
          Case{"24:00", std::nullopt}, Case{"9:60", std::nullopt}, Case{"9.30", std::nullopt},
          Case{"930", std::nullopt}, Case{"9:3", std::nullopt}, Case{"9:300", std::nullopt},
          Case{"-1:30", std::nullopt}, Case{"1:-3", std::nullopt}, Case{" 9:30", std::nullopt},
          Case{"123:00", std::nullopt}, Case{"", std::nullopt}, Case{"xyz", std::nullopt}}) {
        // Streaming the text names the failing case in the test output.
        EXPECT_EQ(parseClockTime(c.text), c.minutes) << c.text;
    }
}

TEST(ClockTime, WritesWithoutALeadingZeroOnTheHour) {
    EXPECT_EQ(formatClockMinutes(0), "0:00");
    EXPECT_EQ(formatClockMinutes(570), "9:30");
    EXPECT_EQ(formatClockMinutes(1439), "23:59");
    // Seconds are dropped, not rounded: 14:05:59 writes as "14:05".
    EXPECT_EQ(formatClockTime(makeDateTime(2026, 3, 1, 14, 5, 59)), "14:05");
    // The round trip is checked every 7 minutes from 0 to 1435: writing then reading gives back
    // the same minutes.
    for (int minutes = 0; minutes < 24 * 60; minutes += 7) {
        EXPECT_EQ(parseClockTime(formatClockMinutes(minutes)), minutes);
    }
}

TEST(Clock, FixedClockAnswersItsTimeAndTheSystemClockMoves) {
    const DateTime fixed = makeDateTime(2026, 12, 13, 8, 0);
    // fixedClock returns a callable, and each call of it answers the time it was built with.
    EXPECT_EQ(fixedClock(fixed)(), fixed);
    const DateTime now = systemClock()();
    // The system clock's value is unknown, so only a lower bound is checked.
    EXPECT_GT(now, makeDateTime(2020, 1, 1));
}

}  // namespace
}  // namespace horalux::base
