// Stored values read once for the explorer, `horalux list` and the reports: numbers stored as text follow
// the regional decimal separator ("." also taken) or are no number at all.
#include "addin/items/itemvalue.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace horalux::items {
namespace {

base::RegionalSettings withSeparator(const char* separator) {
    // The date pattern is the one dateOf reads in "15.03.2026"; the time pattern is only there to
    // complete the settings.
    return base::RegionalSettings{separator, "dd.MM.yyyy", "HH:mm:ss"};
}

struct NumberCase {
    const char* text;
    const char* separator;
    std::optional<double> expected;
};

// Quotes the text and the separator so that blanks and empty strings show in a failing case's
// name.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << '"' << c.text << "\" with \"" << c.separator << '"';
}

class NumbersStoredAsText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumbersStoredAsText, ReadWithTheRegionalSeparatorOrNotAtAll) {
    const NumberCase& c = GetParam();
    const auto regional = withSeparator(c.separator);
    // The same answer must come from the text itself, from a stored text value and from its
    // display; a text that is not a number displays as an empty string.
    EXPECT_EQ(numberFromText(c.text, regional), c.expected);
    // A stored text answers as the text does; the list shows the same number in the user's format.
    const host::PropertyValue stored = std::string(c.text);
    EXPECT_EQ(numberOf(stored, regional), c.expected);
    EXPECT_EQ(numberDisplay(stored, regional),
              c.expected ? base::formatGeneralNumber(*c.expected, regional) : std::string());
}

// "." is accepted beside any regional separator; a separator of several characters must appear
// whole ("12<5" fails with "<>"); with an empty separator only "." is taken; a leading "+",
// leading zeros and a separator at either end are allowed, but only one separator, with no
// grouping and no inner blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumbersStoredAsText,
    ::testing::Values(
        // The row every reader answers alike: "12,5" is 12.5 only where "," is the decimal separator.
        NumberCase{"12,5", ",", 12.5}, NumberCase{"12,5", ".", std::nullopt}, NumberCase{"12.5", ".", 12.5},
        NumberCase{"12.5", ",", 12.5}, NumberCase{" -3 ", ".", -3.0}, NumberCase{"\t+4\t", ",", 4.0},
        NumberCase{",5", ",", 0.5}, NumberCase{"5.", ".", 5.0}, NumberCase{"-0", ".", 0.0},
        NumberCase{"007", ".", 7.0}, NumberCase{"1.234,5", ",", std::nullopt},
        NumberCase{"1,234.5", ".", std::nullopt}, NumberCase{"1.2.3", ".", std::nullopt},
        NumberCase{"1e3", ".", std::nullopt}, NumberCase{"inf", ".", std::nullopt},
        NumberCase{"nan", ".", std::nullopt}, NumberCase{"0x10", ".", std::nullopt},
        NumberCase{"12 5", ".", std::nullopt}, NumberCase{"5-", ".", std::nullopt},
        NumberCase{"--5", ".", std::nullopt}, NumberCase{"-", ".", std::nullopt},
        NumberCase{".", ".", std::nullopt}, NumberCase{"", ".", std::nullopt},
        NumberCase{"   ", ",", std::nullopt}, NumberCase{"12'5", "'", 12.5}, NumberCase{"12<>5", "<>", 12.5},
        NumberCase{"12<5", "<>", std::nullopt}, NumberCase{"12.5", "", 12.5},
        NumberCase{"12,5", "", std::nullopt}));

TEST(StoredValues, EachTypeAnswersOnlyForWhatItHolds) {
    const auto regional = withSeparator(",");
    const base::DateTime day = base::makeDateTime(2026, 3, 15);
    // One value of each alternative the property can hold, plus an infinite number, which numberOf
    // refuses like the types that hold no number.
    const host::PropertyValue number = 2.5, text = std::string("Kick-off"), yes = true, date = day,
                              none = std::monostate{}, infinite = std::numeric_limits<double>::infinity();

    EXPECT_EQ(numberOf(number, regional), 2.5);
    EXPECT_EQ(numberOf(text, regional), std::nullopt);
    EXPECT_EQ(numberOf(yes, regional), std::nullopt);
    EXPECT_EQ(numberOf(date, regional), std::nullopt);
    EXPECT_EQ(numberOf(none, regional), std::nullopt);
    EXPECT_EQ(numberOf(infinite, regional), std::nullopt);
    EXPECT_EQ(numberDisplay(number, regional), "2,5");

    // textOf and yesNoOf read only their own type: a number gives "" and the text "True" gives no
    // yes/no.
    EXPECT_EQ(textOf(text), "Kick-off");
    EXPECT_EQ(textOf(number), "");
    EXPECT_EQ(yesNoOf(yes), true);
    EXPECT_EQ(yesNoOf(std::string("True")), std::nullopt);

    // A date is read from a stored date, from ISO text or from text in the regional short date
    // pattern, and from nothing else.
    EXPECT_EQ(dateOf(date, regional), day);
    EXPECT_EQ(dateOf(std::string("2026-03-15"), regional), day);
    EXPECT_EQ(dateOf(std::string("15.03.2026"), regional), day);
    EXPECT_EQ(dateOf(std::string("someday"), regional), std::nullopt);
    EXPECT_EQ(dateOf(number, regional), std::nullopt);
}

TEST(ExpenseLines, UsedWhenTheAmountOrTheCountIsAboveZeroHoweverStored) {
    // A slot counts as used when its amount or its count is above zero, however stored; only slots
    // 0 to 9 are read, so "Amount10" is ignored.
    const std::map<std::string, host::PropertyValue> fields{
        {"Amount0", 30.0},                 // used: amount
        {"Count1", std::string("2")},      // used: a count stored as text
        {"Amount2", std::string("12,5")},  // used with ",", no number with "."
        {"Amount3", 0.0},                  // not used: nothing above zero
        {"Count3", -1.0},
        {"Amount4", std::string("abc")},  // not used: no number
        {"Amount9", 1.0},                 // the last line counts too
        {"Amount10", 5.0},                // no such line
    };
    // An absent name gives an empty value, as an item without that property would.
    const auto valueOf = [&fields](const std::string& name) {
        const auto found = fields.find(name);
        return found == fields.end() ? host::PropertyValue{} : found->second;
    };
    struct Case {
        const char* separator;
        std::vector<int> lines;
        double amount2;
    };
    // With "." the text "12,5" is no number, so slot 2 drops out of the list; its expected amount
    // of 0.0 is never compared.
    for (const Case& c : {Case{",", {0, 1, 2, 9}, 12.5}, Case{".", {0, 1, 9}, 0.0}}) {
        const auto used = usedExpenseLines(valueOf, withSeparator(c.separator));
        std::vector<int> lines;
        for (const ExpenseLineNumbers& line : used) {
            lines.push_back(line.line);
            if (line.line == 1) {
                // Slot 1 has no amount stored, so it is read as 0.0 next to the count of 2 taken
                // from text.
                EXPECT_EQ(line.amount, 0.0);
                EXPECT_EQ(line.count, 2.0);
            }
            if (line.line == 2) {
                EXPECT_EQ(line.amount, c.amount2);
            }
        }
        EXPECT_EQ(lines, c.lines) << c.separator;
    }
}

}  // namespace
}  // namespace horalux::items
