// Strict readings of typed durations and amounts: what the grammar takes whole, and what it refuses.
#include "addin/core/typedinput.h"

#include "addin/core/durationservices.h"

#include <gtest/gtest.h>

namespace horalux::core {
namespace {

TEST(ReadTypedDuration, TakesWhatTheGrammarUnderstandsWhole) {
    // A bare number is minutes, a comma is a decimal point and fractions of a minute are dropped,
    // so "2.5" gives 2 and "1,000" gives 1. The largest accepted value is 2147483647 minutes.
    const std::pair<const char*, std::int32_t> accepted[] = {
        {"90", 90},
        {"1,5h", 90},
        {"1.5 hours", 90},
        {"2d", 2880},
        {"0.5 days", 720},
        {"30 min", 30},
        {"2 minutes", 2},
        {"1 hour", 60},
        {"1 day", 1440},
        {"2.5", 2},
        {" 45 ", 45},
        {".5h", 30},
        {"0", 0},
        {"1,000", 1},
        {"35791394 min", 35791394},
        {"2147483647", 2147483647},
    };
    for (const auto& [text, minutes] : accepted) {
        EXPECT_EQ(readTypedDuration(text), std::optional<std::int32_t>{minutes}) << text;
        // The services' duration reader agrees with the strict reader on every accepted text.
        EXPECT_EQ(intGetDuration(text), minutes) << text << ": the services read it alike";
    }
}

TEST(ReadTypedDuration, RefusesWhatItCannotReadExactly) {
    // Refused: out-of-range values, signs, uppercase or unknown units, combined units, exponents,
    // nan and inf.
    for (const char* text : {"", "abc", "99999999h", "2147483648", "1:30", "1w", "-1h", "+5", "2h 30m", "2H",
                             "3 days 2 hours", "1e3", "1..5", "1,5,0h", "h", "5 hourz", "nan", "inf"}) {
        EXPECT_EQ(readTypedDuration(text), std::nullopt) << text;
    }
}

TEST(ReadTypedAmount, TakesPlainDecimalsOfZeroOrMore) {
    // A comma is a decimal point here too, and 1e12 is the largest amount taken.
    const std::pair<const char*, double> accepted[] = {
        {"12.50", 12.5}, {"12,5", 12.5}, {"0", 0.0}, {" 80 ", 80.0}, {".5", 0.5}, {"1000000000000", 1e12},
    };
    for (const auto& [text, value] : accepted) {
        EXPECT_EQ(readTypedAmount(text), std::optional<double>{value}) << text;
    }
    // "1,000.50" is refused, since it has two decimal separators.
    for (const char* text : {"", "NaN", "nan", "inf", "-inf", "1e308", "1e3", "-5", "+5", "1,000.50", "0x10",
                             "12 EUR", "1000000000000.01", "1.2.3"}) {
        EXPECT_EQ(readTypedAmount(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace horalux::core
