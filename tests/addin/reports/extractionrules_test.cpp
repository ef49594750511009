// Extraction value rules that need no folders.
#include "addin/reports/extractionrules.h"
#include "base/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

namespace horalux::reports {
namespace {

using base::roundToCents;

struct FilterCase {
    int selectedField;
    const char* text;
    const char* filter;
    const char* expenseType;  // chosen expense type code for the same text with SelectedField 4
};

TEST(BuildSelectableFilter, NarrowsByTheCodeBeforeTheName) {
    const FilterCase cases[] = {
        {1, "P01 (Website)", " and ([Project]='P01')", "P01"},
        {2, "DEV (Development)", " and ([Activity]='DEV')", "DEV"},
        {3, "E 7 (Jane (senior))", " and ([Employee]='E 7')", "E 7"},
        {3, "AB(x)", "", ""},  // no name after a blank: no code either
        {1, "All", "", ""},
        {1, "", "", ""},
        {1, "P01", "", ""},  // no "("
        {1, "A (x)", " and ([Project]='A')", "A"},
        {1, "O'K (Okay)", " and ([Project]='O''K')", "O'K"},
        {1, " (x)", "", ""},  // "(" at position 2
        {0, "P01 (Website)", "", "P01"},
        {4, "TRAVEL (Travel costs)", "", "TRAVEL"},
        {5, "P01 (Website)", "", "P01"},
    };
    for (const FilterCase& c : cases) {
        EXPECT_EQ(BuildSelectableFilter(c.selectedField, c.text), c.filter)
            << c.selectedField << " " << c.text;
        EXPECT_EQ(chosenExpenseTypeCode(4, c.text), c.expenseType) << c.text;
        EXPECT_EQ(chosenExpenseTypeCode(1, c.text), "") << c.text;
    }
}

TEST(CodeOfChoice, ReadsTheNameFromTheRight) {
    const std::pair<const char*, const char*> cases[] = {
        {"AB(2) (Second)", "AB(2)"},
        {"X(1) (One)", "X(1)"},
        {"A (1) (One)", "A (1)"},
        {"E 7 (Jane (senior))", "E 7"},
        {"A(1)(2) (Both)", "A(1)(2)"},
        {"S (Smile :))", "S"},  // a name whose parentheses do not pair up
        {"AB(2)", ""},          // a bare code is no choice of the list
        {"X(1)", ""},
        {"P01", ""},
        {" (x)", ""},
        {"(x)", ""},
        {"", ""},
    };
    for (const auto& [text, code] : cases) {
        EXPECT_EQ(codeOfChoice(text), code) << text;
    }
    EXPECT_EQ(BuildSelectableFilter(1, "AB(2) (Second)"), " and ([Project]='AB(2)')");
    EXPECT_EQ(BuildSelectableFilter(1, "X(1) (One)"), " and ([Project]='X(1)')");
}

TEST(ApplyNameTemplate, ReplacesCodeThenName) {
    EXPECT_EQ(applyNameTemplate("Code - Name", "P01", "Website"), "P01 - Website");
    EXPECT_EQ(applyNameTemplate("", "P01", "Website"), "Website");
    EXPECT_EQ(applyNameTemplate("Name (Code), Code", "X", "Y"), "Y (X), X");
    // "Code" first: a code that spells "Name" is replaced again by the subject.
    EXPECT_EQ(applyNameTemplate("Code: Name", "Name", "Web"), "Web: Web");
    EXPECT_EQ(applyNameTemplate("code name", "P01", "Web"), "code name");  // case matters
}

TEST(RoundToCents, HalvesGoAwayFromZeroOnTheWrittenValue) {
    const std::pair<double, double> cases[] = {{60.0, 60.0},           {2.345, 2.35},       {-2.345, -2.35},
                                               {0.004, 0.0},           {12.499, 12.5},      {1.005, 1.01},
                                               {90 * 40 / 60.0, 60.0}, {100.0 / 3.0, 33.33}};
    for (const auto& [value, rounded] : cases) {
        EXPECT_DOUBLE_EQ(roundToCents(value), rounded) << value;
    }
}

TEST(RoundToCents, IsExactAtAnySize) {
    // Exact equality: a whole amount that gains a cent differs by far more than any tolerance allows.
    const std::pair<double, double> cases[] = {
        {0.005, 0.01},
        {-0.005, -0.01},
        {2.675, 2.68},
        {-2.675, -2.68},
        {0.015, 0.02},
        {1e6, 1e6},
        {5e6, 5e6},
        {5000000.005, 5000000.01},
        {-5e6, -5e6},
        {1e9, 1e9},
        {1000000000.125, 1000000000.13},
        {-1000000000.125, -1000000000.13},
        {123456789.99, 123456789.99},
        {9.995, 10.0},
        {-9.995, -10.0},
        {0.0049, 0.0},
        {1e15, 1e15},
        {-0.001, 0.0},
    };
    for (const auto& [value, rounded] : cases) {
        EXPECT_EQ(roundToCents(value), rounded) << std::setprecision(17) << value;
    }
    EXPECT_TRUE(std::isnan(roundToCents(std::nan(""))));
    EXPECT_EQ(roundToCents(-std::numeric_limits<double>::infinity()),
              -std::numeric_limits<double>::infinity());
    EXPECT_EQ(roundToCents(1e308), 1e308);
}

TEST(CutPurpose, KeepsTheFirst150CharactersNotBytes) {
    EXPECT_EQ(cutPurpose(std::string(200, 'x')), std::string(150, 'x'));
    EXPECT_EQ(cutPurpose(std::string(150, 'y')), std::string(150, 'y'));
    std::string umlauts;
    for (int i = 0; i < 160; ++i) {
        umlauts += "\xC3\xBC";  // ü, two bytes
    }
    const std::string cut = cutPurpose(umlauts);
    EXPECT_EQ(cut.size(), 300u);
    EXPECT_EQ(cut, umlauts.substr(0, 300));
    EXPECT_EQ(cutPurpose("short"), "short");
}

TEST(ChooseRate, LatestBeginWinsAndTheMoreSpecificOnEqualDates) {
    const auto jan = base::makeDateTime(2004, 1, 1);
    const auto mar = base::makeDateTime(2004, 3, 1);
    const auto old = base::makeDateTime(1899, 12, 31);
    struct Case {
        std::array<RateCandidate, 4> candidates;
        int rate;
    };
    const Case cases[] = {
        {{{{}, {jan, 50}, {}, {mar, 40}}},
         40},  // general rate from March beats the activity rate from January
        {{{{}, {jan, 50}, {}, {jan, 40}}}, 50},  // same date: the activity rate
        {{{{jan, 70}, {jan, 50}, {jan, 60}, {jan, 40}}}, 70},
        {{{{jan, 70}, {mar, 50}, {}, {}}}, 50},
        {{{{}, {}, {}, {}}}, 0},
        {{{{}, {}, {}, {old, 30}}}, 0},        // before 1 January 1900 never counts
        {{{{}, {}, {mar, 0}, {jan, 40}}}, 0},  // a rate of 0 is a rate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::chooseLatestBegin(c.candidates), c.rate);
    }
}

TEST(RateFromAmount, KeepsItsCentsAtAnySize) {
    // Rates are money: they once lost their cents (110.50 billed as 110).
    const std::pair<double, double> cases[] = {
        {40.0, 40},      {40.5, 40.5},       {110.50, 110.5}, {0.30, 0.3}, {2.675, 2.68},
        {41.005, 41.01}, {32767.6, 32767.6}, {5e6, 5e6},      {-3.0, -3},  {-2.675, -2.68}};
    for (const auto& [amount, rate] : cases) {
        EXPECT_EQ(rateFromAmount(amount), rate) << amount;
    }
    EXPECT_EQ(rateFromAmount(std::nan("")), -1);
    EXPECT_EQ(rateFromAmount(std::numeric_limits<double>::infinity()), -1);
}

}  // namespace
}  // namespace horalux::reports
