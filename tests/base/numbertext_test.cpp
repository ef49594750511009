// Strict and lenient reading of numbers from text.
#include "base/numbertext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace horalux::base {
namespace {

// One case: the text, the decimal separator passed to the parser, and the expected value, or
// nullopt when it must be refused.
struct StrictCase {
    const char* text;
    const char* separator;
    std::optional<double> value;
};

// A number may have surrounding blanks or tabs, one leading sign, and at most one decimal mark.
// That mark is either the given separator or ".". Exponents, hex, nan, inf, inner blanks and a
// trailing newline are all refused.
TEST(StrictNumber, ReadsADecimalNumberAndNothingElse) {
    const auto none = std::nullopt;
    for (const StrictCase& c : {
             StrictCase{"42", ".", 42.0},
             StrictCase{"  -12.5\t", ".", -12.5},
             StrictCase{"+7", ".", 7.0},
             StrictCase{".5", ".", 0.5},
             StrictCase{"5.", ".", 5.0},
             StrictCase{"0012.50", ".", 12.5},
             StrictCase{"-0", ".", -0.0},
             // the regional separator, and "." beside it
             StrictCase{"12,5", ",", 12.5},
             StrictCase{"12.5", ",", 12.5},
             StrictCase{" -0,25 ", ",", -0.25},
             StrictCase{"12,5", ".", none},
             StrictCase{"1.234,5", ",", none},  // a thousands separator makes two separators
             StrictCase{"1,234.5", ",", none},
             StrictCase{"1'234", "'", 1.234},  // a separator of the user's own choice
             StrictCase{"3 50", "", none},
             StrictCase{"3\xC2\xB7"
                        "5",
                        "\xC2\xB7", 3.5},  // a separator of more than one byte
             // what it never takes
             StrictCase{"", ".", none},
             StrictCase{"   ", ".", none},
             StrictCase{"-", ".", none},
             StrictCase{".", ".", none},
             StrictCase{"1e5", ".", none},
             StrictCase{"1E5", ".", none},
             StrictCase{"0x10", ".", none},
             StrictCase{"nan", ".", none},
             StrictCase{"inf", ".", none},
             StrictCase{"-infinity", ".", none},
             StrictCase{"1 000", ".", none},
             StrictCase{"1,000", ".", none},
             StrictCase{"+-1", ".", none},
             StrictCase{"- 1", ".", none},
             StrictCase{"1-", ".", none},
             StrictCase{"12abc", ".", none},
             StrictCase{"1.2.3", ".", none},
             StrictCase{"1\n", ".", none},
         }) {
        const auto read = parseStrictNumber(c.text, c.separator);
        // An ASSERT here ends the test at the first mismatch, so the dereference of c.value below
        // only happens when both sides hold a value.
        ASSERT_EQ(read.has_value(), c.value.has_value()) << '"' << c.text << "\" with " << c.separator;
        if (read) {
            EXPECT_EQ(*read, *c.value) << c.text;
            // EXPECT_EQ counts -0.0 equal to 0.0, so the sign bit is compared on its own; this is
            // what makes "-0" keep its sign.
            EXPECT_EQ(std::signbit(*read), std::signbit(*c.value)) << c.text;
        }
    }
}

TEST(StrictNumber, ANumberBeyondTheDoubleRangeIsRefused) {
    // 10^400 is beyond the largest double, which is about 1.8e308, so it is refused rather than
    // read as infinity. 10^300 is in range and reads exactly as 1e300.
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(parseStrictNumber(huge), std::nullopt);
    EXPECT_EQ(parseStrictNumber("-" + huge, ","), std::nullopt);
    EXPECT_EQ(parseStrictNumber("1" + std::string(300, '0')), 1e300);
}

// There is no refused case here: leadingNumber answers 0.0 when the text starts with no number.
struct LenientCase {
    const char* text;
    double value;
};

// Reading skips blanks and newlines anywhere and stops at the first character that cannot continue
// a number. "1.2.3" stops at the second "." and gives 1.2, and "1e3" stops at "e" and gives 1.
TEST(LeadingNumber, TakesTheNumberATextBeginsWith) {
    const double infinity = std::numeric_limits<double>::infinity();
    for (const LenientCase& c : {
             LenientCase{"90", 90.0},
             LenientCase{"1.5h", 1.5},
             LenientCase{"30 min", 30.0},
             LenientCase{" 1 2 . 5 ", 12.5},  // blanks anywhere are skipped
             LenientCase{"1\n5", 15.0},
             LenientCase{"-2.5 days", -2.5},
             LenientCase{"+3", 3.0},
             LenientCase{"1,5", 1.0},  // only "." is a decimal point here
             LenientCase{"1.2.3", 1.2},
             LenientCase{"1e3", 1.0},  // no exponent
             LenientCase{"abc", 0.0},
             LenientCase{"", 0.0},
             LenientCase{"-", 0.0},
             LenientCase{".", 0.0},
             LenientCase{".75", 0.75},
             LenientCase{"--1", 0.0},
         }) {
        EXPECT_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
    }
    // Unlike the strict reader, a value that is too large comes out as plus or minus infinity.
    // Trailing text such as "x" is ignored, and a value too small to hold becomes 0.0.
    EXPECT_EQ(leadingNumber("1" + std::string(400, '0')), infinity);
    EXPECT_EQ(leadingNumber("-1" + std::string(400, '0') + "x"), -infinity);
    EXPECT_EQ(leadingNumber("0." + std::string(400, '0') + "1"), 0.0);
}

}  // namespace
}  // namespace horalux::base
