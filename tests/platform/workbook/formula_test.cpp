// Finding, binding, moving and shifting references inside formula texts.
#include "platform/workbook/formula.h"

#include <gtest/gtest.h>

namespace horalux::workbook {
namespace {

// A row inserted above row 5 and a column inserted left of column C, as the engine lays them out.
Placement afterInserts(std::string sheetName = "Sheet 1") {
    // Each mapper takes a bound position and returns where it now lies. Row 4 stays 4 and row 5
    // becomes 6; column 2 (B) stays and column 3 (C) becomes 4 (D). The 64-bit result lets a
    // mapper report a place past the sheet's last row or column.
    return Placement{[](std::uint32_t row) -> std::uint64_t { return row >= 5 ? row + 1 : row; },
                     [](std::uint32_t col) -> std::uint64_t { return col >= 3 ? col + 1 : col; },
                     std::move(sheetName)};
}

// Binds the formula on sheet "Sheet 1" and renders it after the inserts, so any difference between
// input and output comes only from the two inserts and the sheet's name.
std::string moved(std::string_view formula, std::string newName = "Sheet 1") {
    // Identity mappers, so at binding time each row and column is where the text says.
    Binding identity{[](std::uint32_t r) { return r; }, [](std::uint32_t c) { return c; }};
    return renderReferences(bindReferences(formula, true, "Sheet 1", identity),
                            afterInserts(std::move(newName)));
}

struct MoveCase {
    const char* formula;
    const char* expected;
};

class ReferenceMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ReferenceMove, FollowsInsertedRowAndColumn) {
    EXPECT_EQ(moved(GetParam().formula), GetParam().expected);
}

// Worked cases: in "SUM(B:D)" column B (2) stays and column D (4) maps to 5, giving B:E. "'sheet
// 1'" matches the edited sheet regardless of case and is written back with the sheet's stored
// spelling.
INSTANTIATE_TEST_SUITE_P(
    Formulas, ReferenceMove,
    ::testing::Values(MoveCase{"A4", "A4"}, MoveCase{"A5", "A6"}, MoveCase{"$B$7", "$B$8"},
                      MoveCase{"C1", "D1"},
                      MoveCase{"SUM(A1:A4)", "SUM(A1:A4)"},      // ends just above: does not grow
                      MoveCase{"SUM(A4:A5)", "SUM(A4:A6)"},      // spans the insert point: grows
                      MoveCase{"SUM(B:B)", "SUM(B:B)"},          // whole columns ignore row inserts
                      MoveCase{"SUM(B:D)", "SUM(B:E)"},          // ... but not column inserts
                      MoveCase{"SUM(5:7)", "SUM(6:8)"},          // whole rows move
                      MoveCase{"\"A5\"&A5", "\"A5\"&A6"},        // text in quotes is never a reference
                      MoveCase{"Other!A5+A5", "Other!A5+A6"},    // another sheet's cells stay
                      MoveCase{"'Sheet 1'!A5", "'Sheet 1'!A6"},  // the edited sheet, qualified
                      MoveCase{"'sheet 1'!$A$5:$B5", "'Sheet 1'!$A$6:$B6"},
                      MoveCase{"LOG10(A5)", "LOG10(A6)"},        // a function name is not a cell
                      MoveCase{"[1]Sheet1!A5", "[1]Sheet1!A5"},  // another workbook's cells stay
                      MoveCase{"Sheet2:Sheet3!A5", "Sheet2:Sheet3!A5"}, MoveCase{"MyName*A5", "MyName*A6"},
                      MoveCase{"IF(TRUE,1.5E+5,A5)", "IF(TRUE,1.5E+5,A6)"},
                      MoveCase{"A5 C3:D4", "A6 D3:E4"},  // a list of ranges, as in sqref
                      MoveCase{"Table1[Amount]", "Table1[Amount]"}));

// Only qualifiers naming the edited sheet take the new name, quoted only when it needs quotes;
// Sheet9 and the unqualified A1 stay as written.
TEST(ReferenceMove, RenamedSheetIsWrittenWithItsNewName) {
    EXPECT_EQ(moved("'Sheet 1'!A1+Sheet9!A1+A1", "Horalux"), "Horalux!A1+Sheet9!A1+A1");
    EXPECT_EQ(moved("'Sheet 1'!A1", "My Data"), "'My Data'!A1");
}

TEST(ReferenceMove, CellsPushedOffTheSheetBecomeErrorsAndRangesStopAtItsEdge) {
    Binding identity{[](std::uint32_t r) { return r; }, [](std::uint32_t c) { return c; }};
    // Every row moves down one, so A1048576 maps to 1048577, one past the last row. A lone cell
    // becomes #REF!, while a range keeps its moved start (A1 to A2) and its end stops at 1048576.
    Placement pushed{[](std::uint32_t row) -> std::uint64_t { return row + 1; },
                     [](std::uint32_t col) -> std::uint64_t { return col; }, "S"};
    EXPECT_EQ(renderReferences(bindReferences("A1048576", true, "S", identity), pushed), "#REF!");
    EXPECT_EQ(renderReferences(bindReferences("A1:A1048576", true, "S", identity), pushed), "A2:A1048576");
}

struct ShiftCase {
    const char* formula;
    int rows;
    int cols;
    const char* expected;
};

class SharedFormulaShift : public ::testing::TestWithParam<ShiftCase> {};

// shiftFormula adds the offsets to relative parts and leaves $-fixed ones. A1 shifted 2 rows and 1
// column is B3; A1 shifted up one would need row 0, so it becomes #REF!.
TEST_P(SharedFormulaShift, MovesRelativePartsOnly) {
    const auto& c = GetParam();
    EXPECT_EQ(shiftFormula(c.formula, c.rows, c.cols), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Formulas, SharedFormulaShift,
                         ::testing::Values(ShiftCase{"A1+$B$1", 2, 1, "B3+$B$1"},
                                           ShiftCase{"SUM(A1:A3)*$C1", 1, 0, "SUM(A2:A4)*$C2"},
                                           ShiftCase{"Other!B2&\"B2\"", 0, 1, "Other!C2&\"B2\""},
                                           ShiftCase{"A1", -1, 0, "#REF!"}));

// Column numbers are letters in bijective base 26: 26 is Z, 27 is AA, 702 is ZZ and 703 is AAA.
// 16384 (XFD) is the last column, so XFE is refused, as are row 1048577 and row 0.
TEST(CellNames, RoundTripAndSheetQuoting) {
    const std::pair<std::uint32_t, const char*> columns[] = {{1, "A"},    {26, "Z"},    {27, "AA"},
                                                             {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [number, letters] : columns) {
        EXPECT_EQ(columnName(number), letters);
        EXPECT_EQ(parseColumn(letters), number);
    }
    EXPECT_FALSE(parseColumn("XFE"));
    EXPECT_FALSE(parseCell("A1048577"));
    EXPECT_FALSE(parseCell("A0"));
    // cellName takes {row, column}, so {3, 2} is B3, here written with both parts fixed.
    EXPECT_EQ(cellName({3, 2}, true), "$B$3");
    EXPECT_EQ(quoteSheetName("Horalux"), "Horalux");
    // A quote inside a name is doubled, and a name that reads as a cell or a number is quoted so
    // it cannot be taken for one.
    EXPECT_EQ(quoteSheetName("Bob's data"), "'Bob''s data'");
    EXPECT_EQ(quoteSheetName("A1"), "'A1'");
    EXPECT_EQ(quoteSheetName("2024"), "'2024'");
}

}  // namespace
}  // namespace horalux::workbook
