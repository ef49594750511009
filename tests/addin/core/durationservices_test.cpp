// Duration and start-time texts: the documented cases, rounding and range limits, both decimal separators.
#include "addin/core/durationservices.h"

#include <gtest/gtest.h>

#include <string>

namespace horalux::core {
namespace {

// The two settings differ in decimal separator, and each text expectation below is checked under
// both.
const base::RegionalSettings kPoint{".", "M/d/yyyy", "HH:mm:ss"};
const base::RegionalSettings kComma{",", "dd.MM.yyyy", "HH:mm:ss"};

struct MinutesCase {
    std::string text;
    std::int32_t minutes;
};

class IntGetDuration : public ::testing::TestWithParam<MinutesCase> {};

TEST_P(IntGetDuration, Minutes) {
    EXPECT_EQ(intGetDuration(GetParam().text), GetParam().minutes) << "'" << GetParam().text << "'";
}

// The comma reads as a decimal point whatever the settings, so "1,000" is 1 and not a thousand. A
// text with two units does not add them: "2h 30m" gives 2 and "3 days 2 hours" gives 180. An
// upper-case unit letter is not a unit, so "2H" is 2.
INSTANTIATE_TEST_SUITE_P(Documented, IntGetDuration,
                         ::testing::Values(MinutesCase{"90", 90}, MinutesCase{"1,5h", 90},
                                           MinutesCase{"1.5 hours", 90}, MinutesCase{"2d", 2880},
                                           MinutesCase{"0.5 days", 720}, MinutesCase{"30 min", 30},
                                           MinutesCase{"2.5", 2}, MinutesCase{"abc", 0},
                                           MinutesCase{"2h 30m", 2}, MinutesCase{"3 days 2 hours", 180},
                                           MinutesCase{"2H", 2}, MinutesCase{"1,000", 1}));

// Blanks, tabs and newlines inside a number are skipped, but a carriage return ends it ("1\r5" is
// 1). A second sign ("--5"), a leading unit letter ("h5") or an exponent ("1e3" is 1) stops the
// read at that point.
INSTANTIATE_TEST_SUITE_P(Reading, IntGetDuration,
                         ::testing::Values(MinutesCase{"", 0}, MinutesCase{"-5", -5}, MinutesCase{"+5", 5},
                                           MinutesCase{"- 5", -5}, MinutesCase{"--5", 0},
                                           MinutesCase{" 1 5 m", 15}, MinutesCase{"1\n5\t0", 150},
                                           MinutesCase{"1\r5", 1}, MinutesCase{"1.2.3", 1},
                                           MinutesCase{".5h", 30}, MinutesCase{"-.5h", -30},
                                           MinutesCase{"1e3", 1}, MinutesCase{"1 Day", 1},
                                           MinutesCase{"1,5d", 2160}, MinutesCase{"1 hour 30 minutes", 1},
                                           MinutesCase{"h5", 0}, MinutesCase{"007", 7}));

// Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2 and -3.5 gives -4. Any
// value past int32 gives 0: 35791394h is 35791394 × 60 = 2147483640, but 35791395 × 60 =
// 2147483700 overflows. 1491308d is 1491308 × 1440 = 2147483520. 2147483647.5 rounds to
// 2147483648, which also overflows.
INSTANTIATE_TEST_SUITE_P(
    RoundingAndRange, IntGetDuration,
    ::testing::Values(MinutesCase{"0.5", 0}, MinutesCase{"1.5", 2}, MinutesCase{"3.5", 4},
                      MinutesCase{"-2.5", -2}, MinutesCase{"-3.5", -4}, MinutesCase{"2.5000001", 3},
                      MinutesCase{"0.025h", 2}, MinutesCase{"2147483647", 2147483647},
                      MinutesCase{"2147483647.4", 2147483647}, MinutesCase{"2147483647.5", 0},
                      MinutesCase{"2147483648", 0}, MinutesCase{"-2147483648", -2147483647 - 1},
                      MinutesCase{"-2147483649", 0}, MinutesCase{"35791394h", 2147483640},
                      MinutesCase{"35791395h", 0}, MinutesCase{"1491308d", 2147483520},
                      MinutesCase{"1491309d", 0}, MinutesCase{std::string(400, '9'), 0},
                      MinutesCase{"1" + std::string(400, '0') + "h", 0},
                      MinutesCase{"0." + std::string(400, '0') + "1h", 0}));

struct WordsCase {
    const char* text;
    const char* point;
    const char* comma;
};

// These cases show which unit is chosen. 45, 61 and 100 stay in minutes, 75 becomes 1.25 hours,
// 864 becomes 0.6 days and 1500 becomes 25 hours. A negative value stays in minutes. Only the
// decimal separator changes between the two settings.
TEST(StrGetDuration, WordsWithPointAndCommaSeparators) {
    const WordsCase cases[] = {
        {"0", "0 minutes", "0 minutes"},    {"1", "1 minute", "1 minute"},
        {"45", "45 minutes", "45 minutes"}, {"60", "1 hour", "1 hour"},
        {"61", "61 minutes", "61 minutes"}, {"75", "1.25 hours", "1,25 hours"},
        {"90", "1.5 hours", "1,5 hours"},   {"100", "100 minutes", "100 minutes"},
        {"480", "8 hours", "8 hours"},      {"720", "0.5 days", "0,5 days"},
        {"864", "0.6 days", "0,6 days"},    {"1080", "0.75 days", "0,75 days"},
        {"1440", "1 day", "1 day"},         {"1500", "25 hours", "25 hours"},
        {"2880", "2 days", "2 days"},       {"-90", "-90 minutes", "-90 minutes"},
        {"abc", "0 minutes", "0 minutes"},  {"2147483647", "2147483647 minutes", "2147483647 minutes"},
        {"1,5h", "1.5 hours", "1,5 hours"},
    };
    for (const WordsCase& c : cases) {
        EXPECT_EQ(strGetDuration(c.text, kPoint), c.point) << c.text;
        EXPECT_EQ(strGetDuration(c.text, kComma), c.comma) << c.text;
    }
}

// Every third minute count from -200 to 20000, under both separators, must survive formatting,
// re-formatting and reading back.
TEST(StrGetDuration, ItsOwnOutputReadsBackToTheSameWords) {
    for (const auto& regional : {kPoint, kComma}) {
        for (std::int32_t minutes = -200; minutes <= 20000; minutes += 3) {
            const std::string words = strGetDuration(std::to_string(minutes), regional);
            EXPECT_EQ(strGetDuration(words, regional), words)
                << minutes << " with '" << regional.decimalSeparator << "'";
            EXPECT_EQ(intGetDuration(words), minutes) << words;
        }
    }
}

struct StartCase {
    const char* text;
    const char* result;
};

// The same result is expected under both settings, so the separator setting never changes a start
// time. Hours outside -32768 to 24 become 0 but keep their minutes ("25:10" gives "0:10"). Minutes
// above 60 become 0 ("9:61" gives "9:00"). A fractional hour is rounded with halves to even ("9.5"
// gives 10, "8.5" gives 8). "9,5" reads as 9, and anything after a second colon is dropped.
TEST(StrGetStartTime, Table) {
    const StartCase cases[] = {
        // documented
        {"9:5", "9:05"},
        {"09:30", "9:30"},
        {"930", "0:00"},
        {"25:10", "0:10"},
        {"24:60", "24:60"},
        {"9:61", "9:00"},
        {"9:30:15", "9:30"},
        {"9.5:00", "10:00"},
        {"8.5:00", "8:00"},
        // further
        {"", "0:00"},
        {":", "0:00"},
        {"9:", "9:00"},
        {":30", "0:30"},
        {"-5:-5", "-5:-05"},
        {" 9 : 3 0 ", "9:30"},
        {"9,5:00", "9:00"},
        {"9.5:30.5", "10:30"},
        {"9:30.5001", "9:31"},
        {"32767:5", "0:05"},
        {"32768:5", "0:05"},
        {"-32768:00", "-32768:00"},
        {"-32769:00", "0:00"},
        {"9:-32768", "9:-32768"},
        {"9:99999", "9:00"},
        {"abc:def", "0:00"},
        {"12:5 pm", "12:05"},
    };
    for (const StartCase& c : cases) {
        EXPECT_EQ(strGetStartTime(c.text, kPoint), c.result) << c.text;
        EXPECT_EQ(strGetStartTime(c.text, kComma), c.result) << c.text << " (comma settings)";
    }
}

}  // namespace
}  // namespace horalux::core
