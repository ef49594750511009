// Plain reports written into a grid sheet, checked cell by cell. The template's anchor is B4 (headings),
// its first data row is row 5, and a footer sits in B8.
#include "addin/reports/plainreport.h"

#include "tests/addin/reports/reportfixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace horalux::reports {
namespace {

using testsupport::FieldSpec;
using testsupport::GridSpreadsheet;
using testsupport::ReportFixture;
using Row = std::vector<std::string>;

// Turns a calendar date into the day count that the Start column holds; addEntry uses it for its
// default date, and the date test writes its Start values with it.
double day(int year, int month, int dayOfMonth) {
    return base::toDayCount(base::makeDateTime(year, month, dayOfMonth));
}

// Rows from `first` to `last`, columns B to `lastColumn`.
std::vector<Row> rows(const ReportFixture& fixture, int first, int last, char lastColumn) {
    // Each Row holds one sheet row's cell texts from column B to lastColumn, so every expected
    // table starts at column B; rows are read from first to last inclusive.
    std::vector<Row> result;
    for (int r = first; r <= last; ++r) {
        result.push_back(GridSpreadsheet::rowTexts(*fixture.sheet(), r, 'B', lastColumn));
    }
    return result;
}

// Where the template's footer ended up.
int footerRow(const ReportFixture& fixture) {
    // Scans every stored cell, keyed by (row, column), for the text the template put in B8. The
    // row it reports shows how many rows the report inserted above it, and 0 means the text is
    // gone.
    for (const auto& [position, cell] : fixture.sheet()->cells) {
        if (const auto* text = std::get_if<std::string>(&cell.value); text != nullptr && *text == "footer") {
            return position.first;
        }
    }
    return 0;
}

// Each test gets a fresh fixture with its own report database, working table and grid sheet;
// addEntry and run let the tests name only the values they vary.
class PlainReportTest : public ::testing::Test {
  protected:
    // A start of 0 picks 5 March 2004, so most entries share one date. projectStatus defaults to
    // 1, and 0 gives a project that the condition tests drop or keep as inactive. TypeEntry is
    // always 0 here.
    void addEntry(const std::string& project, const std::string& employee, double amount, double start = 0,
                  std::int64_t projectStatus = 1) {
        fixture.addWorkingRow({{"Project", project},
                               {"Employee", employee},
                               {"Amount", amount},
                               {"ProjectStatus", projectStatus},
                               {"TypeEntry", std::int64_t{0}},
                               {"Start", start == 0 ? day(2004, 3, 5) : start}});
    }
    // Builds the request and services from the fixture on each call, so fields and rows added
    // before run take effect.
    ReportOutcome run(std::int64_t report) {
        return MakePlainReport(fixture.request(report), fixture.services());
    }

    ReportFixture fixture;
};

TEST_F(PlainReportTest, FlatListInDetailOrderBelowTheAnchor) {
    const auto report = fixture.addReport("Flat", Estimate::TimeEntries, ReportType::Plain, 0);
    fixture.addField(report, {.name = "Project", .num = 1});
    // Sort priority follows numSorting, not num: Employee (0) sorts before Amount (1). Both E1
    // rows therefore come first, 10 before 7 because Amount descends, and E2's 5 comes last.
    fixture.addField(report,
                     {.name = "Employee", .num = 2, .fieldSorting = Sorting::Ascending, .numSorting = 0});
    fixture.addField(report,
                     {.name = "Amount", .num = 3, .fieldSorting = Sorting::Descending, .numSorting = 1});
    addEntry("P01", "E2", 5);
    addEntry("P02", "E1", 7);
    addEntry("P01", "E1", 10);

    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    EXPECT_EQ(outcome.writtenFile, "grid.xlsx");
    // Row 4 keeps the headings, and rows 5 to 7 get the three detail rows in sort order, with
    // columns in num order.
    EXPECT_EQ(
        rows(fixture, 4, 7, 'D'),
        (std::vector<Row>{{"H1", "H2", "H3"}, {"P01", "E1", "10"}, {"P02", "E1", "7"}, {"P01", "E2", "5"}}));
    // Three rows: two inserts below the first data row push the footer from row 8 to row 10.
    EXPECT_EQ(fixture.sheet()->rowInserts, 2);
    EXPECT_EQ(footerRow(fixture), 10);
    // A finished run leaves the sheet shown and released.
    EXPECT_TRUE(fixture.sheet()->visible);
    EXPECT_TRUE(fixture.sheet()->released);
}

TEST_F(PlainReportTest, GroupRowsCarryTheirValueAndSumsThenTheirDetailRows) {
    const auto report = fixture.addReport("Grouped", Estimate::TimeEntries, ReportType::Plain, 0);
    // Project is grouping level 1, so each distinct project gets a group row holding its value,
    // followed by its detail rows ordered by Employee. Amount is Summed, so a group row shows the
    // total of its details: 10 + 5 = 15 for P01.
    fixture.addField(report, {.name = "Project",
                              .num = 1,
                              .grouping = Grouping::Group,
                              .numGrouping = 1,
                              .fieldSorting = Sorting::Ascending});
    fixture.addField(report, {.name = "Employee", .num = 2, .fieldSorting = Sorting::Ascending});
    fixture.addField(report, {.name = "Amount", .num = 3, .grouping = Grouping::Summed});
    addEntry("P02", "E1", 7);
    addEntry("P01", "E2", 5);
    addEntry("P01", "E1", 10);

    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    // A group row writes a blank " " into the detail columns, and a detail row writes one into the
    // group's column. "" marks a cell with nothing in it, like row 10 just past the body.
    EXPECT_EQ(rows(fixture, 5, 10, 'D'), (std::vector<Row>{{"P01", " ", "15"},
                                                           {" ", "E1", "10"},
                                                           {" ", "E2", "5"},
                                                           {"P02", " ", "7"},
                                                           {" ", "E1", "7"},
                                                           {"", "", ""}}));
    // One insert between P01's details, two after P01's subtree, one after P02's subtree.
    EXPECT_EQ(fixture.sheet()->rowInserts, 4);
    // Four inserts move the footer from row 8 to 8 + 4 = 12.
    EXPECT_EQ(footerRow(fixture), 12);
    EXPECT_TRUE(outcome.skipped.empty());
}

// The level index the walk reads by lives only while the walk runs: whether the report is made or ends at
// a refused row, and whether a run before left one behind, the working table keeps its rows and no index.
TEST_F(PlainReportTest, TheLevelIndexIsGoneAfterTheWalkHoweverItEnds) {
    const auto report = fixture.addReport("Grouped", Estimate::TimeEntries, ReportType::Plain, 0);
    fixture.addField(report, {.name = "Project", .num = 1, .grouping = Grouping::Group, .numGrouping = 1,
                              .fieldSorting = Sorting::Ascending});
    fixture.addField(report, {.name = "Employee", .num = 2, .fieldSorting = Sorting::Ascending});
    fixture.addField(report, {.name = "Amount", .num = 3, .grouping = Grouping::Summed});
    addEntry("P01", "E2", 5);
    addEntry("P02", "E1", 7);
    addEntry("P01", "E1", 10);
    // Counts every index in the working database through sqlite_master; the walk may make one
    // while it runs, but none may remain afterwards.
    const auto indexes = [this] {
        host::Recordset rs =
            fixture.tempDb().query("SELECT count(*) FROM sqlite_master WHERE type = 'index'");
        return host::toText(rs.field(0));
    };
    // Counts the working table's rows, showing that the walk leaves all three entries in place.
    const auto workingRows = [this] {
        return host::toText(fixture.tempDb().query("SELECT count(*) FROM Expenses").field(0));
    };
    // Four runs over one fixture: with and without an index made beforehand, each either finishing
    // or ending at a refused write.
    for (const bool leftBehind : {false, true}) {
        for (const bool refused : {false, true}) {
            if (leftBehind) {
                // The index is made again before each such run. This succeeds only because the run
                // before dropped it; otherwise an index of that name would already exist.
                fixture.tempDb().execute("CREATE INDEX HoraluxLevels ON Expenses (Employee)");
            }
            ReportServices services = fixture.services();
            if (refused) {
                // Replaces the spreadsheet factory so that each sheet it hands out refuses writes
                // to row 4 and below, while rows 1 to 3 still reach the shared grid. The first
                // body write then fails, and the report must end unfinished.
                services.spreadsheet = [sheet = fixture.sheet()] {
                    struct Refusing : GridSpreadsheet {
                        using GridSpreadsheet::GridSpreadsheet;
                        bool setValue(int row, int column, const host::CellValue& value) override {
                            return row < 4 && GridSpreadsheet::setValue(row, column, value);
                        }
                    };
                    // The wrapper shares fixture.sheet(), so anything it did write stays visible
                    // to the checks.
                    return std::make_unique<Refusing>(sheet);
                };
            }
            const ReportOutcome outcome = MakePlainReport(fixture.request(report), services);
            // finished must equal !refused exactly; the message carries both flags and the error
            // of the failing combination.
            EXPECT_EQ(outcome.finished, !refused) << leftBehind << refused << ": " << outcome.error;
            if (!refused) {
                EXPECT_EQ(rows(fixture, 5, 7, 'D'),
                          (std::vector<Row>{{"P01", " ", "15"}, {" ", "E1", "10"}, {" ", "E2", "5"}}));
            }
            EXPECT_EQ(indexes(), "0") << leftBehind << refused;
            EXPECT_EQ(workingRows(), "3") << leftBehind << refused;
        }
    }
}

TEST_F(PlainReportTest, ACodeAndItsNameGroupedOnOneLevelBothStandOnTheGroupRow) {
    const auto report = fixture.addReport("Code and name", Estimate::TimeEntries, ReportType::Plain, 0);
    // Project and ProjectName share grouping level 1, so one group row per project carries both
    // values. Project descends, which puts P02 before P01.
    fixture.addField(report, {.name = "Project",
                              .num = 1,
                              .grouping = Grouping::Group,
                              .numGrouping = 1,
                              .fieldSorting = Sorting::Descending});
    fixture.addField(report,
                     {.name = "ProjectName", .num = 2, .grouping = Grouping::Group, .numGrouping = 1});
    fixture.addField(report, {.name = "Employee", .num = 3, .fieldSorting = Sorting::Ascending});
    fixture.addField(report, {.name = "Amount", .num = 4, .grouping = Grouping::Summed});
    for (const auto& [project, name, employee, amount] :
         std::vector<std::tuple<std::string, std::string, std::string, double>>{
             {"P01", "Alpha", "E2", 5}, {"P02", "Beta", "E1", 7}, {"P01", "Alpha", "E1", 10}}) {
        // These rows set neither Start, ProjectStatus nor TypeEntry; the report has no condition,
        // so all three rows still appear.
        fixture.addWorkingRow(
            {{"Project", project}, {"ProjectName", name}, {"Employee", employee}, {"Amount", amount}});
    }

    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    // The summed Amount lands in column E, after the two group columns and Employee: 7 for P02,
    // and 5 + 10 = 15 for P01.
    EXPECT_EQ(rows(fixture, 5, 9, 'E'), (std::vector<Row>{{"P02", "Beta", " ", "7"},
                                                          {" ", " ", "E1", "7"},
                                                          {"P01", "Alpha", " ", "15"},
                                                          {" ", " ", "E1", "10"},
                                                          {" ", " ", "E2", "5"}}));
    EXPECT_TRUE(outcome.skipped.empty());
}

// Group values go back into the deeper statements bound: quotes, empty groups, numbers and dates all
// find their own rows.
TEST_F(PlainReportTest, TwoLevelsFindTheirRowsWhateverTheGroupValue) {
    const auto report = fixture.addReport("Two levels", Estimate::TimeEntries, ReportType::Plain, 0);
    fixture.addField(report, {.name = "Project",
                              .num = 1,
                              .grouping = Grouping::Group,
                              .numGrouping = 1,
                              .fieldSorting = Sorting::Ascending});
    // Employee is level 2 under Project, and both sort ascending; Amount is summed at each level.
    fixture.addField(report, {.name = "Employee",
                              .num = 2,
                              .grouping = Grouping::Group,
                              .numGrouping = 2,
                              .fieldSorting = Sorting::Ascending});
    fixture.addField(report, {.name = "Amount", .num = 3, .grouping = Grouping::Summed});
    // A project value holding both a single and a double quote; its rows must still be found when
    // the value is bound into the next level's statement.
    addEntry("O'Brien \"Ltd\"", "E1", 4);
    addEntry("O'Brien \"Ltd\"", "E1", 6);
    addEntry("P01", "E2", 1);
    // Without a Project value, this row forms an empty project group, written as "" in column B;
    // its employee E3 still gets its own level-2 row with 2.
    fixture.addWorkingRow({{"Employee", std::string("E3")}, {"Amount", 2.0}});  // no project

    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    // Level rows only (no ordinary field): the deepest level is the last one written. Empty groups sort
    // first. Rows follow one another; the inserted rows collect below the body.
    EXPECT_EQ(rows(fixture, 5, 12, 'D'), (std::vector<Row>{{"", " ", "2"},
                                                           {" ", "E3", "2"},
                                                           {"O'Brien \"Ltd\"", " ", "10"},
                                                           {" ", "E1", "10"},
                                                           {"P01", " ", "1"},
                                                           {" ", "E2", "1"},
                                                           {"", "", ""},
                                                           {"", "", ""}}));
}

TEST_F(PlainReportTest, DateAndNumericGroupingFieldsWriteTypedValuesAndFindTheirDetails) {
    // Estimate::Both, with a date group at level 1, a numeric TypeEntry group at level 2, and
    // Purpose as the one ordinary field.
    const auto report = fixture.addReport("By date", Estimate::Both, ReportType::Plain, 0);
    fixture.addField(report, {.name = "Start",
                              .num = 1,
                              .grouping = Grouping::Group,
                              .numGrouping = 1,
                              .fieldSorting = Sorting::Descending});
    fixture.addField(report, {.name = "TypeEntry",
                              .num = 2,
                              .grouping = Grouping::Group,
                              .numGrouping = 2,
                              .fieldSorting = Sorting::Ascending});
    fixture.addField(report, {.name = "Duration", .num = 3, .grouping = Grouping::Summed});
    fixture.addField(report, {.name = "Purpose", .num = 4, .fieldSorting = Sorting::Ascending});
    // Durations are day fractions: 0.0625 × 24 = 1.5 hours, written 1:30, and 0.5 × 24 = 12 hours,
    // written 12:00.
    fixture.addWorkingRow({{"Start", day(2004, 3, 5)},
                           {"TypeEntry", std::int64_t{0}},
                           {"Duration", 0.0625},
                           {"Purpose", std::string("a")}});
    // No Duration here: its type-1 group row and its detail row leave column D as "", and the 5
    // March date total stays 1:30, from row a alone.
    fixture.addWorkingRow(
        {{"Start", day(2004, 3, 5)}, {"TypeEntry", std::int64_t{1}}, {"Purpose", std::string("b")}});
    fixture.addWorkingRow({{"Start", day(2004, 3, 7)},
                           {"TypeEntry", std::int64_t{0}},
                           {"Duration", 0.5},
                           {"Purpose", std::string("c")}});

    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    // 7 March first (descending); each date's types ascending; durations as h:mm; no duration: empty.
    EXPECT_EQ(rows(fixture, 5, 13, 'E'), (std::vector<Row>{{"2004-03-07", " ", "12:00", " "},
                                                           {" ", "0", "12:00", " "},
                                                           {" ", " ", "12:00", "c"},
                                                           {"2004-03-05", " ", "1:30", " "},
                                                           {" ", "0", "1:30", " "},
                                                           {" ", " ", "1:30", "a"},
                                                           {" ", "1", "", " "},
                                                           {" ", " ", "", "b"},
                                                           {"", "", "", ""}}));
    // Row 5 column B is stored as a DateTime and row 7 column D as a DayFraction, so the grid
    // holds typed values, not the texts that rowTexts renders.
    EXPECT_TRUE(std::holds_alternative<base::DateTime>(fixture.sheet()->cells.at({5, 2}).value));
    EXPECT_TRUE(std::holds_alternative<base::DayFraction>(fixture.sheet()->cells.at({7, 4}).value));
}

TEST_F(PlainReportTest, ReportConditionsKeepOnlyMatchingRows) {
    const auto report = fixture.addReport("Conditioned", Estimate::TimeEntries, ReportType::Plain, 0);
    // With condition 1 on Project, the row for P09, whose ProjectStatus is 0, is dropped;
    // Employee's condition 3 keeps only the values added below.
    fixture.addField(report,
                     {.name = "Project", .num = 1, .fieldCondition = 1, .fieldSorting = Sorting::Ascending});
    const auto employee = fixture.addField(report, {.name = "Employee",
                                                    .num = 2,
                                                    .fieldCondition = 3,
                                                    .fieldSorting = Sorting::Ascending,
                                                    .numSorting = 1});
    fixture.addField(report, {.name = "Amount", .num = 3});
    // Condition values attach to the Employee field id that addField returned.
    fixture.addCondition(employee, "E1");
    fixture.addCondition(employee, "e2");  // values compare without regard to case
    addEntry("P01", "E1", 1);
    addEntry("P01", "E2", 2);
    addEntry("P01", "E3", 3);
    addEntry("P09", "E1", 4, 0, 0);  // inactive project

    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    // E3 fails the employee condition and P09 the project condition, leaving E1 and E2 from P01
    // and an empty row 7.
    EXPECT_EQ(rows(fixture, 5, 7, 'D'),
              (std::vector<Row>{{"P01", "E1", "1"}, {"P01", "E2", "2"}, {"", "", ""}}));
}

TEST_F(PlainReportTest, InactiveConditionAndASortFieldThatIsNotDisplayed) {
    const auto report = fixture.addReport("Inactive", Estimate::TimeEntries, ReportType::Plain, 0);
    // Project has num 0, so it shows in no column, yet it still filters: condition 2 keeps the two
    // rows whose ProjectStatus is 0 and drops P02's.
    fixture.addField(report, {.name = "Project", .num = 0, .fieldCondition = 2});
    fixture.addField(report, {.name = "Employee", .num = 1});
    // Amount is hidden too but still sorts descending, so E2 (9) comes before E1 (1); Employee is
    // the only displayed field, which leaves column C empty.
    fixture.addField(report, {.name = "Amount", .num = 0, .fieldSorting = Sorting::Descending});
    addEntry("P01", "E1", 1, 0, 0);
    addEntry("P01", "E2", 9, 0, 0);
    addEntry("P02", "E3", 5, 0, 1);

    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    EXPECT_EQ(rows(fixture, 5, 7, 'C'), (std::vector<Row>{{"E2", ""}, {"E1", ""}, {"", ""}}));
}

TEST_F(PlainReportTest, FiveGroupingLevelsAreAllWritten) {
    const auto report = fixture.addReport("Deep", Estimate::TimeEntries, ReportType::Plain, 0);
    const char* names[] = {"Project", "Activity", "Employee", "TypeEntry", "Billable"};
    // Levels 1 to 4 take Project, Activity, Employee and TypeEntry from names; Purpose becomes
    // level 5 below.
    for (int level = 1; level <= 4; ++level) {
        fixture.addField(report, {.name = names[level - 1],
                                  .num = level,
                                  .grouping = Grouping::Group,
                                  .numGrouping = level,
                                  .fieldSorting = Sorting::Ascending});
    }
    fixture.addField(report, {.name = "Purpose",
                              .num = 5,
                              .grouping = Grouping::Group,
                              .numGrouping = 5,
                              .fieldSorting = Sorting::Ascending});
    fixture.addField(report, {.name = "Amount", .num = 6, .grouping = Grouping::Summed});
    fixture.addWorkingRow({{"Project", std::string("P1")},
                           {"Activity", std::string("A1")},
                           {"Employee", std::string("E1")},
                           {"TypeEntry", std::int64_t{0}},
                           {"Purpose", std::string("x")},
                           {"Amount", 3.0}});
    fixture.addWorkingRow({{"Project", std::string("P1")},
                           {"Activity", std::string("A1")},
                           {"Employee", std::string("E1")},
                           {"TypeEntry", std::int64_t{0}},
                           {"Purpose", std::string("y")},
                           {"Amount", 4.0}});

    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    // Both entries share the first four levels, so each of those group rows sums 3 + 4 = 7, while
    // the level-5 Purpose rows x and y each hold only their own amount.
    EXPECT_EQ(rows(fixture, 5, 10, 'G'), (std::vector<Row>{{"P1", " ", " ", " ", " ", "7"},
                                                           {" ", "A1", " ", " ", " ", "7"},
                                                           {" ", " ", "E1", " ", " ", "7"},
                                                           {" ", " ", " ", "0", " ", "7"},
                                                           {" ", " ", " ", " ", "x", "3"},
                                                           {" ", " ", " ", " ", "y", "4"}}));
}

TEST_F(PlainReportTest, APeriodWithoutItemsKeepsTheHeaderAndWritesNoRows) {
    const auto report = fixture.addReport("Empty", Estimate::TimeEntries, ReportType::Plain, 0);
    // No working rows are added, so the period holds nothing.
    fixture.addField(report, {.name = "Project", .num = 1, .grouping = Grouping::Group, .numGrouping = 1});
    fixture.addField(report, {.name = "Amount", .num = 2});
    const ReportOutcome outcome = run(report);
    ASSERT_TRUE(outcome.finished) << outcome.error;
    EXPECT_EQ(rows(fixture, 4, 5, 'C'), (std::vector<Row>{{"H1", "H2"}, {"", ""}}));
    EXPECT_EQ(fixture.sheet()->rowInserts, 0);
    // B1 still receives the text "Test report" even though no row was written.
    EXPECT_EQ(fixture.sheet()->cells.at({1, 2}).value, host::CellValue{std::string("Test report")});
}

// label names the test instance, fields is the definition to store, and message is a text the
// error must contain.
struct BrokenCase {
    const char* label;
    std::vector<FieldSpec> fields;
    const char* message;
};

// Runs each BrokenCase with the same fixture and helpers as PlainReportTest.
class BrokenPlainDefinition : public PlainReportTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenPlainDefinition, EndsTheReportWithAReasonAndKeepsTheWorkbook) {
    const auto report = fixture.addReport("Broken", Estimate::TimeEntries, ReportType::Plain, 0);
    for (const FieldSpec& field : GetParam().fields) {
        fixture.addField(report, field);
    }
    // One valid entry exists, so each failure comes from the definition rather than from missing
    // data.
    addEntry("P01", "E1", 1);
    const ReportOutcome outcome = run(report);
    EXPECT_FALSE(outcome.finished);
    EXPECT_NE(outcome.error.find(GetParam().message), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.writtenFile, "grid.xlsx");
    // Nothing reaches row 5, yet writtenFile still names the workbook: the report ends, but the
    // workbook is kept.
    EXPECT_EQ(rows(fixture, 5, 5, 'C'), (std::vector<Row>{{"", ""}}));
}

// Each definition is refused before any row is written: no field with num above 0, a name that is
// no known field (even one carrying SQL), Billable, a status condition on Amount, and grouping
// levels 1 and 3 with no 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenPlainDefinition,
    ::testing::Values(
        BrokenCase{"noDisplayedField",
                   {{.name = "Project", .num = 0, .fieldSorting = Sorting::Ascending}},
                   "no displayed fields"},
        BrokenCase{"unknownField", {{.name = "Project; DROP TABLE Expenses", .num = 1}}, "unknown field"},
        BrokenCase{"billableIsNoReportField", {{.name = "Billable", .num = 1}}, "unknown field"},
        BrokenCase{"statusOfAnAmount", {{.name = "Amount", .num = 1, .fieldCondition = 1}}, "no status"},
        BrokenCase{"levelGap",
                   {{.name = "Project", .num = 1, .grouping = Grouping::Group, .numGrouping = 1},
                    {.name = "Employee", .num = 2, .grouping = Grouping::Group, .numGrouping = 3}},
                   "not numbered"}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(PlainReportTest, AMissingTemplateEndsTheReportWhenTheWorkbookIsToBeShown) {
    const auto report = fixture.addReport("No template", Estimate::TimeEntries, ReportType::Plain, 0);
    fixture.addField(report, {.name = "Project", .num = 1});
    ReportServices services = fixture.services();
    auto sheet = fixture.sheet();
    // The factory builds a GridSpreadsheet with false as its second argument; with it the run ends
    // with a "no workbook" error, writes no file, and skips "template" and then "anchor".
    services.spreadsheet = [sheet] { return std::make_unique<GridSpreadsheet>(sheet, false); };
    bool extracted = false;
    // Records that extraction still runs when the workbook is missing.
    services.extract = [&extracted](const ReportRequest&) { extracted = true; };
    const ReportOutcome outcome = MakePlainReport(fixture.request(report), services);
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(extracted);
    EXPECT_NE(outcome.error.find("no workbook"), std::string::npos) << outcome.error;
    EXPECT_TRUE(outcome.writtenFile.empty());
    EXPECT_EQ(outcome.skipped, (std::vector<std::string>{"template", "anchor"}));
}

TEST_F(PlainReportTest, AMissingWorkingDatabaseEndsTheReport) {
    const auto report = fixture.addReport("No temp", Estimate::TimeEntries, ReportType::Plain, 0);
    fixture.addField(report, {.name = "Project", .num = 1});
    // Deletes the working database from the fixture's folder; the error must name temp.mdb, while
    // writtenFile still reports grid.xlsx.
    std::filesystem::remove(fixture.folder() / "temp.mdb");
    const ReportOutcome outcome = run(report);
    EXPECT_FALSE(outcome.finished);
    EXPECT_NE(outcome.error.find("temp.mdb"), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.writtenFile, "grid.xlsx");
}

}  // namespace
}  // namespace horalux::reports
