// The wizard's database work on "reports.mdb": the report list's moves, deletes and renames, loading and
// saving one definition, a failing save that changes nothing, and a saved definition run by the engine.
#include "addin/wizard/reportdefinitionio.h"
#include "addin/reports/reportrun.h"
#include "addin/reports/reportservices.h"
#include "addin/wizard/reportlistpage.h"
#include "tests/addin/reports/reportfixture.h"

#include <gtest/gtest.h>

namespace horalux::wizard {
namespace {

using reports::Estimate;
using reports::FieldRole;
using reports::Grouping;
using reports::ReportType;
using reports::SelectedField;
using reports::Sorting;
using testsupport::GridSpreadsheet;
using testsupport::ReportFixture;

// Every row of the three tables, as text, to compare a database before and after.
std::vector<std::string> dump(const ReportFixture& fixture) {
    // Reads all three tables in a fixed order and puts "|" after every field. Two dumps are equal
    // only if every stored value matches as text.
    std::vector<std::string> rows;
    host::Connection db = fixture.reportsDb();
    for (const char* sql : {"SELECT * FROM Reports ORDER BY ID", "SELECT * FROM ReportFields ORDER BY ID",
                            "SELECT * FROM ReportConditions ORDER BY IDField, Name"}) {
        for (host::Recordset rs = db.query(sql); !rs.eof(); rs.moveNext()) {
            std::string row;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                row += host::toText(rs.field(i)) + "|";
            }
            rows.push_back(row);
        }
    }
    return rows;
}

// "Name:Num" of every stored report, by position.
std::vector<std::string> storedOrder(const ReportFixture& fixture) {
    std::vector<std::string> order;
    host::Connection db = fixture.reportsDb();
    // Ordered by Num, so a gap or a duplicate position shows in the result.
    for (host::Recordset rs = db.query("SELECT Name, Num FROM Reports ORDER BY Num"); !rs.eof();
         rs.moveNext()) {
        order.push_back(host::toText(rs.field(0)) + ":" + host::toText(rs.field(1)));
    }
    return order;
}

// The wizard state and page 0 over a fixture's database.
struct Wizard {
    // The page gets a callable that returns the fixture's app path, captured by value. The report
    // list is read from the database before the field catalogue is built.
    explicit Wizard(const ReportFixture& fixture) : page(state, [path = fixture.appPath()] { return path; }) {
        state.ResetWizardState();
        page.updateListWizardReports();
        BuildFieldCatalogue(state.FieldCatalogue);
    }
    WizardState state;
    ReportListPage page;
};

std::vector<std::string> lines(std::initializer_list<const char*> texts) {
    return {texts.begin(), texts.end()};
}

// With no stored reports, only "New report" is listed and selected. Every move, delete and rename
// is refused without setting an error text.
TEST(ReportListPage, EmptyDatabaseListsNewReportAloneAndNothingChangesIt) {
    ReportFixture fixture;
    Wizard wizard(fixture);
    EXPECT_EQ(wizard.page.lines(), lines({"New report"}));
    EXPECT_EQ(wizard.page.selected(), 0);
    EXPECT_TRUE(wizard.state.ReloadFields);
    EXPECT_FALSE(wizard.page.moveUp());
    EXPECT_FALSE(wizard.page.moveDown());
    EXPECT_FALSE(wizard.page.deleteSelected());
    EXPECT_FALSE(wizard.page.renameSelected("X"));
    EXPECT_EQ(wizard.page.lines(), lines({"New report"}));
    EXPECT_EQ(wizard.page.lastError(), "");
}

// The reports are stored at positions 3, 1 and 0. The list is read from position 0 and stops at
// the first missing position, 2, so "D" is hidden and "New report" takes index 2.
TEST(ReportListPage, ReportsStandAtTheirStoredPositionsAndAGapHidesTheRest) {
    ReportFixture fixture;
    fixture.addReport("D", Estimate::Both, ReportType::Plain, 3);
    fixture.addReport("B", Estimate::Both, ReportType::Plain, 1);
    const auto a =
        fixture.addReport("A", Estimate::Expenses, ReportType::Cross, 0, SelectedField::Employees, "a.xltx");
    Wizard wizard(fixture);
    EXPECT_EQ(wizard.page.lines(), lines({"A", "B", "New report"}));
    EXPECT_EQ(wizard.state.NewReportIndex, 2);
    EXPECT_EQ(wizard.state.WizardReports[0].ID, a);
    // The enums are stored as numbers here: Expenses as 2, Cross as 1 and Employees as 3. The "New
    // report" entry has ID 0.
    EXPECT_EQ(wizard.state.WizardReports[0].Estimate, 2);
    EXPECT_EQ(wizard.state.WizardReports[0].TypeReport, 1);
    EXPECT_EQ(wizard.state.WizardReports[0].Template, "a.xltx");
    EXPECT_EQ(wizard.state.WizardReports[0].SelectedField, 3);
    EXPECT_EQ(wizard.state.WizardReports[2].Name, "New report");
    EXPECT_EQ(wizard.state.WizardReports[2].ID, 0);
}

// One move: the line selected, the direction, whether the move should succeed, the stored
// "Name:Num" order afterwards, and the selected line afterwards.
struct MoveCase {
    int line;
    bool up;
    bool moved;
    std::vector<std::string> order;
    int selectedAfter;
};

class ReportMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ReportMoves, WriteBothPositionsAndKeepNewReportLast) {
    ReportFixture fixture;
    for (int i = 0; i < 3; ++i) {
        fixture.addReport(std::string(1, static_cast<char>('A' + i)), Estimate::Both, ReportType::Plain, i);
    }
    Wizard wizard(fixture);
    wizard.page.select(GetParam().line);
    // ReloadFields is cleared before the move, so the final check shows that only a successful
    // move sets it.
    wizard.state.ReloadFields = false;
    const bool moved = GetParam().up ? wizard.page.moveUp() : wizard.page.moveDown();
    EXPECT_EQ(moved, GetParam().moved);
    EXPECT_EQ(storedOrder(fixture), GetParam().order);
    std::vector<std::string> shown = wizard.page.lines();
    EXPECT_EQ(shown.back(), "New report");
    shown.pop_back();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Each shown line i must be stored at Num i, so the list and the database agree after the
        // move.
        EXPECT_EQ(shown[i] + ":" + std::to_string(i), GetParam().order[i]);
        EXPECT_EQ(wizard.state.WizardReports[i].Name, shown[i]);
    }
    EXPECT_EQ(wizard.page.selected(), GetParam().selectedAfter);
    EXPECT_EQ(wizard.state.ReloadFields, moved);
}

// Moving B up, or A down, swaps their two Num values, and the selection follows the moved report.
// The first line cannot go up, the last stored report cannot pass "New report", and "New report"
// cannot move at all.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReportMoves,
    ::testing::Values(MoveCase{1, true, true, {"B:0", "A:1", "C:2"}, 0},
                      MoveCase{0, false, true, {"B:0", "A:1", "C:2"}, 1},
                      MoveCase{0, true, false, {"A:0", "B:1", "C:2"}, 0},
                      MoveCase{2, false, false, {"A:0", "B:1", "C:2"}, 2},  // the last stored report
                      MoveCase{3, true, false, {"A:0", "B:1", "C:2"}, 3},   // "New report"
                      MoveCase{3, false, false, {"A:0", "B:1", "C:2"}, 3}));

// Deleting B must also remove B's field and condition rows while leaving A's. C drops from
// position 2 to 1 so the positions have no gap.
TEST(ReportListPage, DeleteRemovesTheReportWithItsFieldsAndConditionsAndClosesTheGap) {
    ReportFixture fixture;
    const auto a = fixture.addReport("A", Estimate::Both, ReportType::Plain, 0);
    const auto b = fixture.addReport("B", Estimate::Both, ReportType::Plain, 1);
    fixture.addReport("C", Estimate::Both, ReportType::Plain, 2);
    const auto aField = fixture.addField(a, {.name = "Project", .num = 1, .fieldCondition = 3});
    fixture.addCondition(aField, "P1");
    const auto bField = fixture.addField(b, {.name = "Project", .num = 1, .fieldCondition = 3});
    fixture.addCondition(bField, "P2");
    Wizard wizard(fixture);
    wizard.page.select(1);
    EXPECT_EQ(wizard.page.deleteQuestion(), "Do you want to delete the report 'B' ?");
    wizard.state.CurrentReport = 1;
    ASSERT_TRUE(wizard.page.deleteSelected()) << wizard.page.lastError();
    EXPECT_EQ(storedOrder(fixture), lines({"A:0", "C:1"}));
    EXPECT_EQ(wizard.page.lines(), lines({"A", "C", "New report"}));
    // After the delete, the selection lands on "New report", CurrentReport goes back to 0, and the
    // catalogue's first field reads "Start".
    EXPECT_EQ(wizard.page.selected(), 2);
    EXPECT_EQ(wizard.state.CurrentReport, 0);
    EXPECT_EQ(wizard.state.FieldCatalogue[0].Name, "Start");
    host::Connection db = fixture.reportsDb();
    // group_concat over every remaining field row equals A's ID alone, so only A's row is left.
    EXPECT_EQ(host::toText(db.query("SELECT group_concat(Report) FROM ReportFields").field(0)),
              std::to_string(a));
    EXPECT_EQ(host::toText(db.query("SELECT group_concat(Name) FROM ReportConditions").field(0)), "P1");
}

TEST(ReportListPage, RenameStoresTheNameAsTypedAndIgnoresEmptyOrUnchangedAnswers) {
    ReportFixture fixture;
    fixture.addReport("A", Estimate::Both, ReportType::Plain, 0);
    Wizard wizard(fixture);
    wizard.page.select(0);
    const std::vector<std::string> before = dump(fixture);
    // An empty name and an unchanged name are both refused, and the dump shows the database
    // untouched.
    EXPECT_FALSE(wizard.page.renameSelected(""));
    EXPECT_FALSE(wizard.page.renameSelected("A"));
    EXPECT_EQ(dump(fixture), before);

    // Quotes, an apostrophe and a semicolon must be stored exactly as typed.
    const std::string name = "O'Brien's \"big\" report; DROP TABLE Reports";
    ASSERT_TRUE(wizard.page.renameSelected(name)) << wizard.page.lastError();
    EXPECT_EQ(storedOrder(fixture), std::vector<std::string>{name + ":0"});
    EXPECT_EQ(wizard.page.lines()[0], name);

    // A name the database refuses (longer than 64 characters) changes nothing and says why.
    EXPECT_FALSE(wizard.page.renameSelected(std::string(65, 'n')));
    EXPECT_NE(wizard.page.lastError(), "");
    EXPECT_EQ(wizard.page.lines()[0], name);
    EXPECT_EQ(storedOrder(fixture), std::vector<std::string>{name + ":0"});
}

TEST(ReportListPage, MoreThanThirtyReportsKeepTheirPositions) {
    ReportFixture fixture;
    for (int i = 0; i < 40; ++i) {
        fixture.addReport("R" + std::to_string(i), Estimate::Both, ReportType::Plain, i);
    }
    Wizard wizard(fixture);
    ASSERT_EQ(wizard.page.lines().size(), 41u);
    EXPECT_EQ(wizard.page.lines()[39], "R39");
    wizard.page.select(38);
    ASSERT_TRUE(wizard.page.moveDown());
    wizard.page.select(35);
    ASSERT_TRUE(wizard.page.deleteSelected());
    const std::vector<std::string> order = storedOrder(fixture);
    ASSERT_EQ(order.size(), 39u);
    EXPECT_EQ(order[35], "R36:35");
    EXPECT_EQ(order[37], "R39:37");
    EXPECT_EQ(order[38], "R38:38");

    // A new report saved as the 40th goes at the end.
    wizard.state.CurrentReport = wizard.state.NewReportIndex;
    wizard.state.currentEntry() = {0, "R40", 3, 0, "r.xltx", 0};
    SaveReportDefinition(wizard.state, fixture.appPath());
    // With 39 reports stored at positions 0 to 38, the new report is given Num 39.
    EXPECT_EQ(storedOrder(fixture).back(), "R40:39");
}

// A new plain report: Entry Date, Project Code, Amount; Project Code the only grouping level; sorted by
// Entry Date ascending; "Purpose" sorted descending but not on the report.
void editNewPlainReport(WizardState& state) {
    // Field availability for estimate 3 is set before any choices are stored. The captions "Entry
    // Date" and "Project Code" are stored under the catalogue names "Start" and "Project", as the
    // saved rows show.
    state.CurrentReport = state.NewReportIndex;
    WizardReport& entry = state.currentEntry();
    entry.Name = "Jo's \"plain\"";
    entry.Template = "plain.xltx";
    entry.Estimate = 3;
    entry.TypeReport = 0;
    entry.SelectedField = 1;
    state.setFieldAvailability(entry.Estimate);
    state.storeFieldChoices({"Entry Date", "Project Code", "Amount"}, "", "");
    state.storeGroupingChoice({"Project Code"});
    // The second entry is false, so "Purpose", the second sort choice, is stored descending
    // (FieldSorting 2). The ascending "Entry Date" gets 1.
    state.SortAscending = {true, false, true, true};
    state.storeSortChoice({"Entry Date", "Purpose", "", ""});
    state.storeConditionCodes(entry.Estimate);
}

// With three stored reports, the new one gets Num 3 and an ID from the save.
TEST(SaveReportDefinition, NewPlainReportGoesAfterTheStoredOnesWithItsFieldRows) {
    ReportFixture fixture;
    for (int i = 0; i < 3; ++i) {
        fixture.addReport("R" + std::to_string(i), Estimate::Both, ReportType::Plain, i);
    }
    Wizard wizard(fixture);
    editNewPlainReport(wizard.state);
    SaveReportDefinition(wizard.state, fixture.appPath());

    const std::int64_t id = wizard.state.currentEntry().ID;
    ASSERT_GT(id, 0);
    host::Connection db = fixture.reportsDb();
    host::Recordset report = db.query(
        "SELECT Name, Estimate, TypeReport, Template, Num, SelectedField FROM Reports "
        "WHERE ID = ?",
        {id});
    ASSERT_FALSE(report.eof());
    EXPECT_EQ(host::toText(report.field("Name")), "Jo's \"plain\"");
    EXPECT_EQ(host::toText(report.field("Num")), "3");
    EXPECT_EQ(host::toText(report.field("SelectedField")), "1");
    EXPECT_EQ(host::toText(report.field("Template")), "plain.xltx");
    std::vector<std::string> fields;
    for (host::Recordset rs =
             db.query("SELECT Name, \"Row\", Num, \"Grouping\", NumGrouping, FieldCondition, "
                      "FieldSorting, NumSorting, Total FROM ReportFields WHERE Report = ? ORDER BY ID",
                      {id});
         !rs.eof(); rs.moveNext()) {
        std::string row;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            row += host::toText(rs.field(i)) + " ";
        }
        fields.push_back(row);
    }
    // The columns are Name, Row, Num, Grouping, NumGrouping, FieldCondition, FieldSorting,
    // NumSorting and Total. "Start" is at report position 1 and sorted ascending first. "Project"
    // is at position 2 and grouped at level 1. "Purpose" has Num 0, so it is not on the report,
    // and it is sorted descending second. The double space at the end is the empty Total followed
    // by its separator.
    EXPECT_EQ(fields, lines({"Start 0 1 0 0 0 1 0  ", "Project 0 2 1 1 0 0 0  ", "Amount 0 3 0 0 0 0 0  ",
                             "Purpose 0 0 0 0 0 2 1  "}));
}

TEST(SaveReportDefinition, CrossRolesConditionsAndAReloadGiveTheSameDefinition) {
    ReportFixture fixture;
    // A cross report in which Employee is the column heading and Duration the value. Two
    // conditions are attached to Project, one of them "GONE", which is not in the value list
    // below.
    const auto id =
        fixture.addReport("Cross", Estimate::TimeEntries, ReportType::Cross, 0, SelectedField::Projects);
    fixture.addField(
        id,
        {.name = "Project", .num = 1, .grouping = Grouping::Group, .numGrouping = 1, .fieldCondition = 3});
    fixture.addField(id, {.name = "Employee", .row = FieldRole::ColumnHeading, .fieldCondition = 1});
    fixture.addField(id, {.name = "Duration", .row = FieldRole::Value});
    fixture.addField(id, {.name = "Start", .fieldSorting = Sorting::Descending, .numSorting = 0});
    host::Connection db = fixture.reportsDb();
    const auto projectField =
        host::toNumber(db.query("SELECT ID FROM ReportFields WHERE Name = 'Project'").field(0));
    fixture.addCondition(static_cast<std::int64_t>(projectField), "P2");
    fixture.addCondition(static_cast<std::int64_t>(projectField), "GONE");

    Wizard wizard(fixture);
    wizard.page.select(0);
    wizard.state.CurrentReport = 0;
    // The catalogue is cleared before loading, so nothing from the constructor's catalogue mixes
    // into the loaded fields.
    ClearFieldState(wizard.state.FieldCatalogue);
    LoadReportFields(wizard.state, wizard.state.currentEntry(), fixture.appPath());
    EXPECT_EQ(wizard.state.ColumnFieldCaption, "Employee Code");
    EXPECT_EQ(wizard.state.ValueFieldCaption, "Duration");
    EXPECT_TRUE(fieldByName(wizard.state.FieldCatalogue, "Project")->OnReport);
    EXPECT_FALSE(fieldByName(wizard.state.FieldCatalogue, "Start")->OnReport);
    // "Start" has Num 0, so it is not on the report, but it keeps its descending sort, stored as
    // 2.
    EXPECT_EQ(fieldByName(wizard.state.FieldCatalogue, "Start")->FieldSorting, 2);

    // The value lists as page 2 fills them from the folders, then the stored conditions ticked.
    wizard.state.setFieldAvailability(1);
    for (std::size_t position : {kProjectCondition, kEmployeeCondition}) {
        wizard.state.ConditionFields[position].Values = {
            {"Active", "Active"}, {"Inactive", "Inactive"}, {"P1", "P1 (One)"}, {"P2", "P2 (Two)"}};
    }
    // Project's stored "P2" marks index 3. Employee's condition 1 with no codes marks the "Active"
    // line.
    LoadReportConditions(wizard.state, wizard.state.currentEntry(), fixture.appPath());
    EXPECT_TRUE(wizard.state.ConditionFields[kProjectCondition].InUse);
    EXPECT_TRUE(wizard.state.ConditionFields[kProjectCondition].Values[3].Marked);
    EXPECT_FALSE(wizard.state.ConditionFields[kProjectCondition].Values[2].Marked);
    EXPECT_TRUE(wizard.state.ConditionFields[kEmployeeCondition].Values[kActiveValue].Marked);

    // Finishing without changes: the row keeps its ID, the field rows are written anew with new IDs.
    const std::vector<std::string> before = dump(fixture);
    // The condition codes are stored from the marks before saving, as the Finish page does. The
    // report keeps its ID because it is updated in place.
    wizard.state.storeConditionCodes(1);
    SaveReportDefinition(wizard.state, fixture.appPath());
    EXPECT_EQ(wizard.state.currentEntry().ID, id);
    std::vector<std::string> fields;
    for (host::Recordset rs =
             db.query("SELECT f.Name, f.\"Row\", f.Num, f.\"Grouping\", f.NumGrouping, "
                      "f.FieldCondition, f.FieldSorting, f.NumSorting, "
                      "(SELECT group_concat(c.Name) FROM ReportConditions c WHERE c.IDField = f.ID), "
                      "f.ID > ? FROM ReportFields f WHERE f.Report = ? ORDER BY f.ID",
                      {static_cast<std::int64_t>(projectField) + 3, id});
         !rs.eof(); rs.moveNext()) {
        std::string row;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            row += host::toText(rs.field(i)) + " ";
        }
        fields.push_back(row);
    }
    // The code that no longer exists in the folder is not stored again.
    EXPECT_EQ(fields, lines({"Start 0 0 0 0 0 2 0  1 ", "Project 0 1 1 1 3 0 0 P2 1 ",
                             "Employee 1 0 0 0 1 0 0  1 ", "Duration 2 0 0 0 0 0 0  1 "}));
    // The dump differs even though nothing was edited, because the field rows now have new IDs.
    EXPECT_NE(dump(fixture), before);
}

TEST(SaveReportDefinition, AFailingSaveLeavesTheStoredDefinitionAsItWas) {
    ReportFixture fixture;
    const auto id = fixture.addReport("Kept", Estimate::Both, ReportType::Plain, 0);
    fixture.addField(id, {.name = "Project", .num = 1});
    fixture.addField(id, {.name = "Amount", .num = 2});
    // The trigger aborts any insert of an "Amount" field row with the message "database or disk is
    // full". The save below must then fail partway through writing field rows.
    fixture.reportsDb().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON ReportFields WHEN NEW.Name = 'Amount' "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    const std::vector<std::string> before = dump(fixture);

    Wizard wizard(fixture);
    wizard.state.CurrentReport = 0;
    LoadReportFields(wizard.state, wizard.state.currentEntry(), fixture.appPath());
    wizard.state.setFieldAvailability(3);
    wizard.state.currentEntry().Name = "Changed";
    wizard.state.storeFieldChoices({"Entry Date", "Amount"}, "", "");
    try {
        SaveReportDefinition(wizard.state, fixture.appPath());
        FAIL() << "the save went through";
    } catch (const host::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("disk is full"), std::string::npos) << e.what();
    }
    // The rename to "Changed" and the old field rows are all back as before, so nothing written
    // before the abort was kept.
    EXPECT_EQ(dump(fixture), before);

    // A new report whose save fails keeps ID 0, so the next try inserts it once.
    wizard.state.CurrentReport = wizard.state.NewReportIndex;
    editNewPlainReport(wizard.state);
    // The new report also includes "Amount" and fails the same way. Its ID stays 0, so after the
    // trigger is dropped the retry inserts exactly one row, at Num 1.
    EXPECT_THROW(SaveReportDefinition(wizard.state, fixture.appPath()), host::DatabaseError);
    EXPECT_EQ(wizard.state.currentEntry().ID, 0);
    EXPECT_EQ(dump(fixture), before);
    fixture.reportsDb().execute("DROP TRIGGER refuse");
    SaveReportDefinition(wizard.state, fixture.appPath());
    EXPECT_EQ(storedOrder(fixture), lines({"Kept:0", "Jo's \"plain\":1"}));

    // A database that cannot be opened at all.
    std::filesystem::remove(fixture.folder() / "reports.mdb");
    EXPECT_THROW(SaveReportDefinition(wizard.state, fixture.appPath()), host::DatabaseError);
}

TEST(SaveReportDefinition, ASavedDefinitionRunsThroughTheGenerator) {
    ReportFixture fixture;
    Wizard wizard(fixture);
    editNewPlainReport(wizard.state);
    // Saves the new plain report from editNewPlainReport, then adds two working rows with their
    // dates out of order.
    SaveReportDefinition(wizard.state, fixture.appPath());
    fixture.addWorkingRow({{"Start", base::toDayCount(base::makeDateTime(2004, 3, 2))},
                           {"Project", std::string("P01")},
                           {"Amount", 10.0},
                           {"Purpose", std::string("b")}});
    fixture.addWorkingRow({{"Start", base::toDayCount(base::makeDateTime(2004, 3, 1))},
                           {"Project", std::string("P01")},
                           {"Amount", 5.0},
                           {"Purpose", std::string("a")}});
    const reports::ReportOutcome outcome =
        reports::runReportDefinition(0, fixture.request(wizard.state.currentEntry().ID), fixture.services());
    ASSERT_TRUE(outcome.finished) << outcome.error;
    const auto& sheet = *fixture.sheet();
    // One group for P01 with its summed amount, its rows below sorted by date.
    // The P01 group row, then its rows sorted by date; the amount is an ordinary column.
    EXPECT_EQ(GridSpreadsheet::rowTexts(sheet, 5, 'B', 'D'), lines({" ", "P01", " "}));
    EXPECT_EQ(GridSpreadsheet::rowTexts(sheet, 6, 'B', 'D'), lines({"2004-03-01", " ", "5"}));
    EXPECT_EQ(GridSpreadsheet::rowTexts(sheet, 7, 'B', 'D'), lines({"2004-03-02", " ", "10"}));
    EXPECT_EQ(GridSpreadsheet::rowTexts(sheet, 8, 'B', 'D'), lines({"", "", ""}));
}

}  // namespace
}  // namespace horalux::wizard
