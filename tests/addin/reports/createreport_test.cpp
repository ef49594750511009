// The Create Report dialog's "Ok": the chosen report reaches its generator with the dialog's values.
#include "addin/reports/createreport.h"

#include "tests/addin/reports/reportfixture.h"

#include <gtest/gtest.h>

namespace horalux::reports {
namespace {

using testsupport::GridSpreadsheet;
using testsupport::ReportFixture;

// One choice object is reused for every call, and only its position changes between calls. The
// extract hook records each request instead of reading items, so each generator works only on the
// single working row the fixture added.
TEST(CreateReportOk, RunsThePlainOrCrossGeneratorWithTheDialogsValues) {
    ReportFixture fixture;
    // The fourth argument orders the reports: position 0 of the choice picks this plain report and
    // position 1 picks the cross one.
    const auto plain = fixture.addReport("Plain one", Estimate::Expenses, ReportType::Plain, 0,
                                         SelectedField::Employees, "plain.xltx");
    fixture.addField(plain, {.name = "Project", .num = 1});
    const auto cross = fixture.addReport("Cross one", Estimate::TimeEntries, ReportType{7}, 1,
                                         SelectedField::None, "cross.xltx");  // any TypeReport but 0
    fixture.addField(cross, {.name = "Project", .num = 1, .grouping = Grouping::Group});
    fixture.addField(cross, {.name = "Employee", .row = FieldRole::ColumnHeading});
    fixture.addField(cross, {.name = "Amount", .row = FieldRole::Value});
    fixture.addWorkingRow(
        {{"Project", std::string("P01")}, {"Employee", std::string("E1")}, {"Amount", 2.0}});

    std::vector<ReportRequest> extracted;
    ReportServices services = fixture.services();
    // Recording requests here lets the test count calls to extract. The count stays at 2 after the
    // two bad positions below, so a position with no report never reaches extraction.
    services.extract = [&extracted](const ReportRequest& request) { extracted.push_back(request); };

    CreateReportChoice choice;
    choice.position = 0;
    choice.dateBegin = base::makeDateTime(2004, 2, 1);
    choice.dateEnd = base::makeDateTime(2004, 2, 29);
    choice.selectedText = "E1 (Jane)";
    // An empty optional means no report stands at the chosen position. Otherwise, finished and
    // error describe how the run went.
    const auto plainOutcome = createReportOk(fixture.appPath(), choice, services);
    ASSERT_TRUE(plainOutcome.has_value());
    EXPECT_TRUE(plainOutcome->finished) << plainOutcome->error;
    ASSERT_EQ(extracted.size(), 1u);
    EXPECT_EQ(extracted[0].id, plain);
    EXPECT_EQ(extracted[0].name, "Plain one");
    // The request carries numeric codes rather than enum values: Estimate::Expenses arrives as 2
    // and SelectedField::Employees as 3.
    EXPECT_EQ(extracted[0].estimate, 2);
    EXPECT_EQ(extracted[0].templateField, "plain.xltx");
    EXPECT_EQ(extracted[0].selectedField, 3);
    EXPECT_EQ(extracted[0].selectedText, "E1 (Jane)");
    EXPECT_EQ(extracted[0].dateEnd, base::makeDateTime(2004, 2, 29));
    // The plain generator writes the working row's Project into B5, on a sheet made from the
    // report's own template.
    EXPECT_EQ(GridSpreadsheet::text(*fixture.sheet(), "B5"), "P01");
    EXPECT_EQ(fixture.sheet()->templatePath, "plain.xltx");

    choice.position = 1;
    const auto crossOutcome = createReportOk(fixture.appPath(), choice, services);
    ASSERT_TRUE(crossOutcome.has_value());
    EXPECT_TRUE(crossOutcome->finished) << crossOutcome->error;
    EXPECT_EQ(fixture.sheet()->templatePath, "cross.xltx");
    // The cross report has one row heading (P01 in B5) and one column heading (E1 in C5), so the
    // row total lands in D5 and sums B5 through C5.
    EXPECT_EQ(GridSpreadsheet::text(*fixture.sheet(), "D5"), "=sum($B$5:$C$5)");

    // Positions 2 and -1 both fall outside the two reports, so neither call yields a value.
    choice.position = 2;
    EXPECT_FALSE(createReportOk(fixture.appPath(), choice, services).has_value());
    choice.position = -1;
    EXPECT_FALSE(createReportOk(fixture.appPath(), choice, services).has_value());
    EXPECT_EQ(extracted.size(), 2u);
}

}  // namespace
}  // namespace horalux::reports
