// A report ends as not made, with the reason, wherever something that belongs in it is lost: extraction
// that could not copy the period's rows, a working table the body cannot read, an anchor with no room below
// it, and a workbook that could not be saved.
#include "addin/reports/plainreport.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbookapp.h"
#include "tests/addin/reports/reportfixture.h"
#include "tests/platform/workbook/fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// A grid sheet that refuses to write a cell in one row, or to insert one row, as a full disk would.
class RefusingSpreadsheet : public testsupport::GridSpreadsheet {
  public:
    RefusingSpreadsheet(std::shared_ptr<Sheet> sheet, int refuseValueAt, int refuseInsertAt)
        : GridSpreadsheet(std::move(sheet)), m_valueAt(refuseValueAt), m_insertAt(refuseInsertAt) {}
    bool setValue(int row, int column, const host::CellValue& value) override {
        return row == m_valueAt ? refuse() : GridSpreadsheet::setValue(row, column, value);
    }
    bool insertRow(int row) override { return row == m_insertAt ? refuse() : GridSpreadsheet::insertRow(row); }
    std::string lastError() const override {
        return m_refused ? "the sheet is full" : GridSpreadsheet::lastError();
    }

  private:
    bool refuse() {
        m_refused = true;
        return false;
    }
    int m_valueAt;
    int m_insertAt;
    bool m_refused = false;
};

// "P0001" for 1.
std::string projectCode(int n) {
    const std::string digits = std::to_string(n);
    return "P" + std::string(4 - digits.size(), '0') + digits;
}

// The rows are read on one thread and written into the sheet on another: a sheet that fails part-way still
// ends the report at that row, with every row before it written and none after it.
TEST(ReportBodyFailure, ASheetThatFailsPartWayEndsTheReportAtThatRow) {
    const struct {
        const char* label;
        int refuseValueAt, refuseInsertAt;
        long rowsWritten;   // counted, the failing one too
        std::size_t whole;  // rows in the sheet with their project
        const char* error;
    } cases[] = {
        {"complete", 0, 0, 600, 600, ""},
        {"writeRefused", 400, 0, 399, 398, "writing row 400 of the report: the sheet is full"},
        {"insertRefused", 0, 402, 400, 400, "inserting a row below row 401: the sheet is full"},
        {"firstRowRefused", 2, 0, 1, 0, "writing row 2 of the report: the sheet is full"},
    };
    for (const auto& c : cases) {
        ReportFixture fixture;
        const auto report = fixture.addReport("Flat", Estimate::TimeEntries, ReportType::Plain, 0);
        fixture.addField(report, {.name = "Project", .num = 1, .fieldSorting = Sorting::Ascending});
        {
            host::Connection db = fixture.tempDb();
            host::Transaction transaction(db);
            for (int i = 600; i >= 1; --i) {
                db.execute("INSERT INTO Expenses (Project, TypeEntry) VALUES (?, 0)", {projectCode(i)});
            }
            transaction.commit();
        }
        ReportServices services = fixture.services();
        const auto sheet = fixture.sheet();
        services.spreadsheet = [sheet, &c] {
            return std::make_unique<RefusingSpreadsheet>(sheet, c.refuseValueAt, c.refuseInsertAt);
        };
        const ReportOutcome outcome = MakePlainReport(fixture.request(report), services);
        EXPECT_EQ(outcome.finished, *c.error == '\0') << c.label;
        EXPECT_EQ(outcome.error.find(c.error), 0u) << c.label << ": " << outcome.error;
        EXPECT_EQ(outcome.rowsWritten, c.rowsWritten) << c.label;
        // The projects in the sheet, top to bottom: those of the rows written whole, in order.
        std::vector<std::string> projects;
        for (const auto& [position, cell] : sheet->cells) {
            const auto* text = std::get_if<std::string>(&cell.value);
            if (text != nullptr && text->size() == 5 && text->front() == 'P') {
                projects.push_back(*text);
            }
        }
        ASSERT_EQ(projects.size(), c.whole) << c.label;
        for (std::size_t i = 0; i < projects.size(); ++i) {
            ASSERT_EQ(projects[i], projectCode(static_cast<int>(i) + 1)) << c.label;
        }
    }
}

}  // namespace
}  // namespace horalux::reports
