// Cross reports written into a grid sheet, cell by cell: pivot columns inserted at the anchor row, row
// totals and the totals row as formulas over absolute addresses.
#include "addin/reports/crossreport.h"

#include "tests/addin/reports/reportfixture.h"

#include <gtest/gtest.h>

namespace horalux::reports {
namespace {

using testsupport::FieldSpec;
using testsupport::GridSpreadsheet;
using testsupport::ReportFixture;
using Row = std::vector<std::string>;

// The helper gives the texts of columns B through lastColumn for each row from first to last, so
// expectations read like the grid.
std::vector<Row> rows(const ReportFixture& fixture, int first, int last, char lastColumn) {
    std::vector<Row> result;
    for (int r = first; r <= last; ++r) {
        result.push_back(GridSpreadsheet::rowTexts(*fixture.sheet(), r, 'B', lastColumn));
    }
    return result;
}

class CrossReportTest : public ::testing::Test {
  protected:
    // Duration is the amount taken as hours and turned into a fraction of a day: an amount of 3
    // gives 0.125 of a day, which is shown as "3:00".
    void addEntry(const std::string& project, const std::string& employee, double amount) {
        fixture.addWorkingRow({{"Project", project},
                               {"ProjectName", "Name " + project},
                               {"Employee", employee},
                               {"Amount", amount},
                               {"Duration", amount / 24.0}});
    }
    // This report groups rows by Project in ascending order, spreads Employee across columns, and
    // fills the cells with the named value field.
    std::int64_t projectByEmployee(const char* value = "Amount") {
        const auto report = fixture.addReport("Cross", Estimate::TimeEntries, ReportType::Cross, 0);
        fixture.addField(
            report,
            {.name = "Project", .num = 1, .grouping = Grouping::Group, .fieldSorting = Sorting::Ascending});
        fixture.addField(report, {.name = "Employee", .row = FieldRole::ColumnHeading});
        fixture.addField(report, {.name = value, .row = FieldRole::Value});
        return report;
    }
    ReportOutcome run(std::int64_t report) {
        return MakeCrossReport(fixture.request(report), fixture.services());
    }

    ReportFixture fixture;
};

// The template has headings H1 to H5 in row 4, a data row at row 5, and a footer lower down. Two
// projects fill rows 5 and 6, the totals row follows, and the footer shifts down by the one
// inserted row.
TEST_F(CrossReportTest, OneRowPerProjectOneColumnPerEmployeeWithTotals) {
    const auto report = projectByEmployee();
    addEntry("P02", "E3", 1);
    addEntry("P01", "E2", 5);
    addEntry("P01", "E1", 10);
    addEntry("P02", "E1", 7);
    addEntry("P01", "E1", 0.5);

    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    // The two P01/E1 entries add up to 10 + 0.5 = 10.5. The row totals span from B, the row
    // heading's column, through E, the last employee. The totals row starts at C and leaves the
    // heading column blank.
    EXPECT_EQ(rows(fixture, 4, 9, 'H'),
              (std::vector<Row>{
                  // The template's value column H2 becomes E1..E3; H3 and later move two columns right.
                  {"H1", "E1", "E2", "E3", "H3", "H4", "H5"},
                  {"P01", "10.5", "5", "", "=sum($B$5:$E$5)", "", ""},
                  {"P02", "7", "", "1", "=sum($B$6:$E$6)", "", ""},
                  {"", "=sum($C$5:$C$6)", "=sum($D$5:$D$6)", "=sum($E$5:$E$6)", "=sum($F$5:$F$6)", "", ""},
                  {"", "", "", "", "", "", ""},
                  {"footer", "", "", "", "", "", ""}}));
    // Three employees need two columns beyond the template's single value column, and a second
    // project needs one row beyond the template's data row.
    EXPECT_EQ(fixture.sheet()->columnInserts, 2);
    EXPECT_EQ(fixture.sheet()->rowInserts, 1);
}

// 3 hours is 0.125 of a day, shown as "3:00", and 0.25 of a day is "6:00". The entry with no
// employee gets the heading "<>", which sorts before E1.
TEST_F(CrossReportTest, DurationsSumAsDurationsAndNullColumnHeadingsGetTheirOwnColumn) {
    const auto report = projectByEmployee("Duration");
    addEntry("P01", "E1", 3);
    fixture.addWorkingRow({{"Project", std::string("P01")}, {"Duration", 0.25}});  // no employee
    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    EXPECT_EQ(rows(fixture, 4, 6, 'E'),
              (std::vector<Row>{{"H1", "<>", "E1", "H3"},
                                {"P01", "6:00", "3:00", "=sum($B$5:$D$5)"},
                                {"", "=sum($C$5:$C$5)", "=sum($D$5:$D$5)", "=sum($E$5:$E$5)"}}));
    // Cell keys are {row, column} with A as 1, so {5,4} is D5. There a summed duration stays a
    // DayFraction rather than turning into a plain number.
    EXPECT_TRUE(std::holds_alternative<base::DayFraction>(fixture.sheet()->cells.at({5, 4}).value));
}

// With no rows extracted, the template's headings and empty rows stay as they were, and no column
// is inserted.
TEST_F(CrossReportTest, APeriodWithoutItemsWritesNoHeadingsRowsOrTotals) {
    const auto report = projectByEmployee();
    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    EXPECT_EQ(rows(fixture, 4, 6, 'D'), (std::vector<Row>{{"H1", "H2", "H3"}, {"", "", ""}, {"", "", ""}}));
    EXPECT_EQ(fixture.sheet()->columnInserts, 0);
}

// Amount is both a summed row heading and the value field. P01's heading is 2 + 3 = 5, stored as
// the number 5.0 in C5, and it is included in the row total that starts at B.
TEST_F(CrossReportTest, ASummedRowHeadingIsANumberInTheRowTotal) {
    const auto report = fixture.addReport("Summed heading", Estimate::TimeEntries, ReportType::Cross, 0);
    fixture.addField(
        report,
        {.name = "Project", .num = 1, .grouping = Grouping::Group, .fieldSorting = Sorting::Ascending});
    fixture.addField(report, {.name = "Amount", .num = 2, .grouping = Grouping::Summed});
    fixture.addField(report, {.name = "Employee", .row = FieldRole::ColumnHeading});
    fixture.addField(report, {.name = "Amount", .row = FieldRole::Value});
    addEntry("P01", "E1", 2);
    addEntry("P01", "E2", 3);
    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    EXPECT_EQ(
        rows(fixture, 4, 6, 'F'),
        (std::vector<Row>{{"H1", "H2", "E1", "E2", "H4"},
                          {"P01", "5", "2", "3", "=sum($B$5:$E$5)"},
                          {"", "=sum($C$5:$C$5)", "=sum($D$5:$D$5)", "=sum($E$5:$E$5)", "=sum($F$5:$F$5)"}}));
    EXPECT_EQ(fixture.sheet()->cells.at({5, 3}).value, host::CellValue{5.0});
}

// A second grouped heading, ProjectName, takes column C. The totals row leaves it blank, so column
// totals begin at D, under E1.
TEST_F(CrossReportTest, AGroupedNameBesideTheCodeGetsNoColumnTotal) {
    const auto report = fixture.addReport("Code and name", Estimate::TimeEntries, ReportType::Cross, 0);
    fixture.addField(
        report,
        {.name = "Project", .num = 1, .grouping = Grouping::Group, .fieldSorting = Sorting::Ascending});
    fixture.addField(report, {.name = "ProjectName", .num = 2, .grouping = Grouping::Group});
    fixture.addField(report, {.name = "Employee", .row = FieldRole::ColumnHeading});
    fixture.addField(report, {.name = "Amount", .row = FieldRole::Value});
    addEntry("P01", "E1", 2);
    addEntry("P02", "E1", 3);
    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    EXPECT_EQ(rows(fixture, 4, 7, 'E'), (std::vector<Row>{{"H1", "H2", "E1", "H4"},
                                                          {"P01", "Name P01", "2", "=sum($B$5:$D$5)"},
                                                          {"P02", "Name P02", "3", "=sum($B$6:$D$6)"},
                                                          {"", "", "=sum($D$5:$D$6)", "=sum($E$5:$E$6)"}}));
}

// Project is field 1 and sorts descending, while Employee is field 2 and sorts ascending.
// TypeEntry codes 0 and 1 become the column headings.
TEST_F(CrossReportTest, AscendingKeysSortBeforeDescendingOnes) {
    const auto report = fixture.addReport("Sorted", Estimate::TimeEntries, ReportType::Cross, 0);
    fixture.addField(
        report,
        {.name = "Project", .num = 1, .grouping = Grouping::Group, .fieldSorting = Sorting::Descending});
    fixture.addField(
        report,
        {.name = "Employee", .num = 2, .grouping = Grouping::Group, .fieldSorting = Sorting::Ascending});
    fixture.addField(report, {.name = "TypeEntry", .row = FieldRole::ColumnHeading});
    fixture.addField(report, {.name = "Amount", .row = FieldRole::Value});
    fixture.addWorkingRow({{"Project", std::string("P1")},
                           {"Employee", std::string("E2")},
                           {"TypeEntry", std::int64_t{1}},
                           {"Amount", 1.0}});
    fixture.addWorkingRow({{"Project", std::string("P2")},
                           {"Employee", std::string("E1")},
                           {"TypeEntry", std::int64_t{0}},
                           {"Amount", 2.0}});
    fixture.addWorkingRow({{"Project", std::string("P1")},
                           {"Employee", std::string("E1")},
                           {"TypeEntry", std::int64_t{0}},
                           {"Amount", 4.0}});
    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    // Employee (ascending) sorts first, then Project descending; numeric column headings stay numbers.
    EXPECT_EQ(
        rows(fixture, 4, 7, 'E'),
        (std::vector<Row>{
            {"H1", "H2", "0", "1"}, {"P2", "E1", "2", ""}, {"P1", "E1", "4", ""}, {"P1", "E2", "", "1"}}));
    // D4 is the heading for TypeEntry 0, and it is kept as the number 0.0 rather than as text.
    EXPECT_EQ(fixture.sheet()->cells.at({4, 4}).value, host::CellValue{0.0});
}

TEST_F(CrossReportTest, ConditionsNarrowRowsAndColumns) {
    const auto report = projectByEmployee();
    // Num 0 adds Employee as a condition field beside its role as column heading. The two
    // conditions let only E1 and E'4 through, so the E2 entry and its column vanish.
    const auto employee = fixture.addField(report, {.name = "Employee", .num = 0, .fieldCondition = 3});
    fixture.addCondition(employee, "E1");
    fixture.addCondition(employee, "E'4");
    addEntry("P01", "E1", 1);
    addEntry("P01", "E2", 2);
    addEntry("P02", "E'4", 3);
    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    // E'4 comes before E1 because the apostrophe sorts before the digit 1, and the quote survives
    // into the heading text.
    EXPECT_EQ(rows(fixture, 4, 7, 'E'),
              (std::vector<Row>{{"H1", "E'4", "E1", "H3"},
                                {"P01", "", "1", "=sum($B$5:$D$5)"},
                                {"P02", "3", "", "=sum($B$6:$D$6)"},
                                {"", "=sum($C$5:$C$6)", "=sum($D$5:$D$6)", "=sum($E$5:$E$6)"}}));
}

// Each case pairs a broken field list with a part of the error it must produce; the label names
// the generated test.
struct BrokenCase {
    const char* label;
    std::vector<FieldSpec> fields;
    const char* message;
};

class BrokenCrossDefinition : public CrossReportTest, public ::testing::WithParamInterface<BrokenCase> {};

// Every case has one valid entry, but the broken definition stops the report, so rows 4 and 5 keep
// the template's H1, H2 and blank cells.
TEST_P(BrokenCrossDefinition, EndsTheReportBeforeWritingAnything) {
    const auto report = fixture.addReport("Broken", Estimate::TimeEntries, ReportType::Cross, 0);
    for (const FieldSpec& field : GetParam().fields) {
        fixture.addField(report, field);
    }
    addEntry("P01", "E1", 1);
    const ReportOutcome outcome = run(report);
    EXPECT_FALSE(outcome.finished);
    EXPECT_NE(outcome.error.find(GetParam().message), std::string::npos) << outcome.error;
    EXPECT_EQ(rows(fixture, 4, 5, 'C'), (std::vector<Row>{{"H1", "H2"}, {"", ""}}));
}

// These three fields make a valid cross definition; each case below leaves one out or adds a bad
// field.
const FieldSpec kRowHeading{.name = "Project", .num = 1, .grouping = Grouping::Group};
const FieldSpec kColumnHeading{.name = "Employee", .row = FieldRole::ColumnHeading};
const FieldSpec kValue{.name = "Amount", .row = FieldRole::Value};

// The labels become test names through the name generator, so each must be unique and usable as a
// test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCrossDefinition,
    ::testing::Values(
        BrokenCase{"noRowHeading", {kColumnHeading, kValue}, "no row headings"},
        BrokenCase{"noColumnHeading", {kRowHeading, kValue}, "no column heading"},
        BrokenCase{"noValue", {kRowHeading, kColumnHeading}, "no value field"},
        BrokenCase{"ungroupedHeading",
                   {{.name = "Project", .num = 1}, kColumnHeading, kValue},
                   "neither grouped nor summed"},
        BrokenCase{
            "sortOnAnUngroupedField",
            {kRowHeading, kColumnHeading, kValue, {.name = "Purpose", .fieldSorting = Sorting::Ascending}},
            "not a grouped row heading"},
        BrokenCase{"unknownPivot",
                   {kRowHeading, {.name = "Nonsense", .row = FieldRole::ColumnHeading}, kValue},
                   "unknown field"}),
    [](const auto& param) { return std::string(param.param.label); });

}  // namespace
}  // namespace horalux::reports
