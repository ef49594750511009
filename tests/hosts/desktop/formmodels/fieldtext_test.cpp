// Field texts: numbers in the user's decimal separator, clock times as the start-time service writes them.
#include "hosts/desktop/formmodels/fieldtext.h"

#include "base/clocktime.h"

#include "tests/support/hostfixture.h"

#include <gtest/gtest.h>

namespace horalux::desktop {
namespace {

// A parse case: the text, the decimal separator, and the number expected, or nullopt when the text
// must be refused.
struct NumberCase {
    const char* text;
    const char* separator;
    std::optional<double> expected;
};

// Lets gtest name a failing parameter by its text and separator instead of printing its raw bytes.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << '"' << c.text << "\" with \"" << c.separator << '"';
}

class FieldNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FieldNumbers, ReadOnlyWhatTheSeparatorAllows) {
    const NumberCase& c = GetParam();
    // Only the separator varies; the date and time formats stay fixed because parsing a number
    // does not use them.
    const base::RegionalSettings regional{c.separator, "M/d/yyyy", "HH:mm"};
    EXPECT_EQ(parseFieldNumber(c.text, regional), c.expected) << c.text;
}

// With "," the text "12.5" is still read, but "1.234,5" with a group mark is refused. With "." a
// comma is refused. Two separators, an exponent, a trailing or lone sign and empty text all fail.
// Surrounding spaces and a leading "+" are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldNumbers,
    ::testing::Values(NumberCase{"12.5", ".", 12.5}, NumberCase{" -3 ", ".", -3.0},
                      NumberCase{"+4", ".", 4.0}, NumberCase{"12,5", ",", 12.5},
                      NumberCase{"12.5", ",", 12.5}, NumberCase{"1.234,5", ",", std::nullopt},
                      NumberCase{"12,5", ".", std::nullopt}, NumberCase{"1.2.3", ".", std::nullopt},
                      NumberCase{"abc", ".", std::nullopt}, NumberCase{"", ".", std::nullopt},
                      NumberCase{"-", ".", std::nullopt}, NumberCase{"1e3", ".", std::nullopt},
                      NumberCase{"5-", ".", std::nullopt}));

// The forms read and show start times with the one "H:MM" of base/.
TEST(ClockTimes, ReadHoursAndMinutesOfADay) {
    // Gives minutes since midnight: "9:05" is 9 × 60 + 5 = 545. Minutes need two digits, hours
    // must be below 24 and minutes below 60, and no sign is allowed. Formatting writes the hour
    // without a leading zero: 7:03.
    EXPECT_EQ(base::parseClockTime("9:05"), 9 * 60 + 5);
    EXPECT_EQ(base::parseClockTime("23:59"), 23 * 60 + 59);
    EXPECT_EQ(base::parseClockTime("24:60"), std::nullopt);
    EXPECT_EQ(base::parseClockTime("9:5"), std::nullopt);
    EXPECT_EQ(base::parseClockTime("-1:00"), std::nullopt);
    EXPECT_EQ(base::formatClockTime(base::makeDateTime(2026, 1, 2, 7, 3)), "7:03");
}

// The typed time is dropped and the day is kept at midnight, in the short-date order of the
// settings. In US order "31/31/2026" names month 31 and is refused.
TEST(FieldDates, DropATypedTimeAndFollowTheShortDate) {
    const auto day = parseFieldDate("15.03.2026 9:30", testsupport::kGermanRegional);
    ASSERT_TRUE(day);
    EXPECT_EQ(*day, base::makeDateTime(2026, 3, 15));
    EXPECT_EQ(formatFieldDate(*day, testsupport::kGermanRegional), "15.03.2026");
    EXPECT_FALSE(parseFieldDate("31/31/2026", testsupport::kUsRegional));
}

}  // namespace
}  // namespace horalux::desktop
