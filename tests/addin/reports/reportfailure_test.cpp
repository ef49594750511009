// A report ends as not made, with the reason, wherever something that belongs in it is lost: extraction
// that could not copy the period's rows, a working table the body cannot read, an anchor with no room below
// it, and a workbook that could not be saved.
#include "addin/reports/plainreport.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbookapp.h"
#include "tests/addin/reports/reportfixture.h"
#include "tests/platform/workbook/fixtures.h"

#include <gtest/gtest.h>

namespace horalux::reports {
namespace {

using testsupport::ReportFixture;

class ReportFailureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_report = fixture.addReport("Flat", Estimate::TimeEntries, ReportType::Plain, 0);
        fixture.addField(m_report, {.name = "Project", .num = 1});
        fixture.addWorkingRow({{"Project", std::string("P01")}, {"TypeEntry", std::int64_t{0}}});
        fixture.addWorkingRow({{"Project", std::string("P02")}, {"TypeEntry", std::int64_t{0}}});
    }

    // Services writing a real .xlsx from a one-sheet template whose anchor is at `anchor`.
    ReportServices workbookServices(const std::filesystem::path& output, const std::string& anchor) {
        testsupport::WorkbookSpec spec;
        spec.sheets = {{"Sheet1", "<sheetData/>"}};
        spec.definedNames = "<definedName name=\"Report\">Sheet1!" + anchor + "</definedName>";
        const auto templ = testsupport::buildWorkbook(fixture.folder() / "anchor.xltx", spec);
        ReportServices services = fixture.services();
        services.spreadsheet = [output] { return std::make_unique<workbook::WorkbookApp>(output); };
        services.prepare = [templ](host::SpreadsheetApp& app, const ReportRequest&) {
            app.addWorkbook(templ.string());
            app.selectNamed("Report");
            return std::vector<std::string>{};
        };
        return services;
    }

    ReportFixture fixture;
    std::int64_t m_report = 0;
};

TEST_F(ReportFailureTest, AWorkbookThatWasNotSavedIsNoReport) {
    const auto output = fixture.folder() / "no-such-folder" / "report.xlsx";
    const ReportOutcome outcome =
        MakePlainReport(fixture.request(m_report), workbookServices(output, "$B$4"));
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(outcome.writtenFile.empty());
    EXPECT_NE(outcome.error.find("not written"), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find("No such file or directory"), std::string::npos) << outcome.error;

    // The same report into a folder that exists is made, so the failure above is the save alone.
    const ReportOutcome made = MakePlainReport(fixture.request(m_report),
                                               workbookServices(fixture.folder() / "report.xlsx", "$B$4"));
    EXPECT_TRUE(made.finished) << made.error;
    EXPECT_EQ(workbook::Workbook::open(made.writtenFile)->cell({6, 2}).text, "P02");
}

TEST_F(ReportFailureTest, AnAnchorOnTheLastRowLeavesNoRoomForTheBody) {
    const auto output = fixture.folder() / "report.xlsx";
    const ReportOutcome outcome =
        MakePlainReport(fixture.request(m_report), workbookServices(output, "$B$1048576"));
    EXPECT_FALSE(outcome.finished);
    EXPECT_NE(outcome.error.find("writing row 2"), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find("outside the sheet"), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.writtenFile, output.string());  // what was written is still handed over
}

TEST_F(ReportFailureTest, ExtractionThatLostRowsEndsTheReportBeforeItIsWritten) {
    ReportServices services = fixture.services();
    services.extract = [](const ReportRequest&) {
        throw std::runtime_error("17 items could not be copied into the working table");
    };
    const ReportOutcome outcome = MakePlainReport(fixture.request(m_report), services);
    EXPECT_FALSE(outcome.finished);
    EXPECT_NE(outcome.error.find("17 items could not be copied"), std::string::npos) << outcome.error;
    EXPECT_TRUE(outcome.writtenFile.empty());
    EXPECT_FALSE(fixture.sheet()->released);
}

TEST_F(ReportFailureTest, AWorkingTableTheBodyCannotReadEndsTheReport) {
    fixture.tempDb().executeScript("DROP TABLE Expenses; CREATE TABLE Expenses (Other TEXT);");
    const ReportOutcome outcome = MakePlainReport(fixture.request(m_report), fixture.services());
    EXPECT_FALSE(outcome.finished);
    EXPECT_NE(outcome.error.find("no such column"), std::string::npos) << outcome.error;
}

}  // namespace
}  // namespace horalux::reports
