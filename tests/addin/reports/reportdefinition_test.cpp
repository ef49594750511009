// The report list and reading a report by its list position.
#include "addin/reports/reportdefinition.h"
#include "addin/reports/installscripts.h"
#include "tests/addin/reports/reportfixture.h"

#include <gtest/gtest.h>

namespace horalux::reports {
namespace {

using testsupport::ReportFixture;

// Each case stores reports at the given Num values and gives the list that FillReportList must
// show.
struct ListCase {
    const char* label;
    std::vector<int> nums;              // Num of each stored report, named "R<num>"
    std::vector<std::string> expected;  // the list, top to bottom
};

class ReportListTest : public ::testing::TestWithParam<ListCase> {};

// The list reads positions 0, 1, 2 and onward and stops at the first number with no stored report.
// So storage order does not matter, a gap hides every later report, and without a Num 0 the list
// is empty.
TEST_P(ReportListTest, ListsReportsAtTheirPositions) {
    ReportFixture fixture;
    for (int num : GetParam().nums) {
        fixture.addReport("R" + std::to_string(num), Estimate::TimeEntries, ReportType::Plain, num);
    }
    ReportList list;
    std::vector<int> selections;
    // onSelectionChanged fires once, with position 0, when the fill selects the first report; an
    // empty list fires nothing and leaves selected() at -1.
    list.onSelectionChanged = [&selections](int position) { selections.push_back(position); };
    list.FillReportList(fixture.appPath());
    EXPECT_EQ(list.names(), GetParam().expected);
    EXPECT_EQ(list.selected(), GetParam().expected.empty() ? -1 : 0);
    EXPECT_EQ(selections, GetParam().expected.empty() ? std::vector<int>{} : std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportListTest,
                         ::testing::Values(ListCase{"empty", {}, {}},
                                           ListCase{"inOrder", {0, 1, 2}, {"R0", "R1", "R2"}},
                                           ListCase{"storedOutOfOrder", {2, 0, 1}, {"R0", "R1", "R2"}},
                                           ListCase{"gapHidesTheRest", {0, 1, 3, 4}, {"R0", "R1"}},
                                           ListCase{"noPositionZero", {1, 2}, {}}),
                         [](const auto& param) { return std::string(param.param.label); });

// Refilling drops the earlier names: a path with no database gives an empty list and no selection,
// not the one report read before.
TEST(ReportList, AMissingDatabaseLeavesTheListEmptyAndRefillingStartsOver) {
    ReportFixture fixture;
    fixture.addReport("Only", Estimate::TimeEntries, ReportType::Plain, 0);
    ReportList list;
    list.FillReportList(fixture.appPath());
    ASSERT_EQ(list.names().size(), 1u);
    list.FillReportList(fixture.appPath() + "nowhere/");
    EXPECT_TRUE(list.names().empty());
    EXPECT_EQ(list.selected(), -1);
}

TEST(ReadReportAt, PositionKReadsTheRowNumberedK) {
    ReportFixture fixture;
    const auto first = fixture.addReport("First", Estimate::TimeEntries, ReportType::Plain, 0,
                                         SelectedField::None, "a.xltx");
    const auto second = fixture.addReport("Second", Estimate::Both, ReportType::Cross, 1,
                                          SelectedField::ExpenseTypes, "/abs/b.xltx");
    // Position 1 reads the report stored with Num 1. Estimate::Both reads back as 3,
    // ReportType::Cross as 1 and SelectedField::ExpenseTypes as 4, and an absolute template path
    // is kept as stored.
    const auto report = readReportAt(fixture.appPath(), 1);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->id, second);
    EXPECT_EQ(report->name, "Second");
    EXPECT_EQ(report->estimate, 3);
    EXPECT_EQ(report->typeReport, 1);
    EXPECT_EQ(report->templateField, "/abs/b.xltx");
    EXPECT_EQ(report->selectedField, 4);
    EXPECT_EQ(readReportAt(fixture.appPath(), 0)->id, first);
    // Positions below 0 or past the last stored Num give no report.
    EXPECT_FALSE(readReportAt(fixture.appPath(), -1).has_value());
    EXPECT_FALSE(readReportAt(fixture.appPath(), 2).has_value());
}

TEST(StarterReports, EveryStarterDefinitionIsListedAndConsistent) {
    ReportFixture empty;  // only for a temporary folder
    const auto folder = empty.folder() / "install";
    std::filesystem::create_directories(folder);
    // With true, reports.mdb and temp.mdb are created in the folder, and the list then shows the
    // five starter reports at positions 0 to 4.
    createReportDatabases(folder, true);
    ReportList list;
    list.FillReportList(folder.string() + "/");
    EXPECT_EQ(list.names(), (std::vector<std::string>{"Time by project", "Expenses by employee",
                                                      "Hours per project and employee", "Billing summary",
                                                      "Hours per project (chart)"}));
    // Creating again keeps what is there.
    host::Connection db = host::Connection::open(folder / "reports.mdb");
    // Renames position 0 so the second call can show that it keeps the existing database instead
    // of rewriting it; temp.mdb's Expenses table also stays empty.
    db.execute("UPDATE Reports SET Name = 'Renamed' WHERE Num = 0");
    createReportDatabases(folder, true);
    EXPECT_EQ(readReportAt(folder.string(), 0)->name, "Renamed");
    EXPECT_TRUE(host::Connection::open(folder / "temp.mdb").query("SELECT * FROM Expenses").eof());
}

}  // namespace
}  // namespace horalux::reports
