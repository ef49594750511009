// Plain and cross reports written through the .xlsx engine into the starter templates, read back cell by
// cell with our reader and, independently, with openpyxl.
#include "addin/reports/createreport.h"
#include "addin/reports/installscripts.h"
#include "addin/reports/spreadsheetoutput.h"
#include "addin/reports/workingtablewriter.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbookapp.h"
#include "tests/addin/reports/reportfixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace horalux::reports {
namespace {

using workbook::CellPos;
using workbook::CellView;

class WorkbookReportTest : public ::testing::Test {
  protected:
    // Installs real databases and starter templates in an "app" subfolder. It then writes three
    // time entries into its temp.mdb. P01 has Anna 90 min for 60 and Ben 120 min for 100. P02 has
    // Anna 30 min for 20. They fall on 2, 3 and 4 March 2004 at 9:00.
    void SetUp() override {
        m_app = fixture.folder() / "app";
        std::filesystem::create_directories(m_app);
        createReportDatabases(m_app, true);
        installStarterTemplates(m_app / "templates");
        host::Connection db = host::Connection::open(m_app / "temp.mdb");
        WorkingTableWriter writer(db);
        auto entry = [&writer](const char* project, const char* employee, const char* name, int minutes,
                               double amount, int day) {
            TimeEntryRow row;
            row.start = base::makeDateTime(2004, 3, day, 9);
            row.project = {project, std::string("Project ") + project, 1};
            row.employee = {employee, name, 1};
            row.durationMinutes = minutes;
            row.amount = amount;
            // Every entry carries this text, so ItemTextNeverBecomesAFormula can check that it
            // reaches the sheet as text.
            row.purpose = "=cmd|' /C calc'!A0";  // text that must never become a formula
            writer.insert(row);
        };
        entry("P01", "E1", "Anna", 90, 60, 2);
        entry("P01", "E2", "Ben O'Brien", 120, 100, 3);
        entry("P02", "E1", "Anna", 30, 20, 4);
    }

    // Writes a real .xlsx to `output` through WorkbookApp. machineSetting returns the app folder
    // for any name. prepare fills the heading from the request with a fixed company name and
    // passes on only the skipped steps. `position` picks the report, and the period is March 2004.
    ReportOutcome run(int position, const std::filesystem::path& output) {
        ReportServices services;
        services.spreadsheet = [output] { return std::make_unique<workbook::WorkbookApp>(output); };
        const std::string appPath = m_app.string() + "/";
        services.machineSetting = [appPath](std::string_view) { return appPath; };
        services.userSetting = [](std::string_view) { return std::string(); };
        services.prepare = [appPath](host::SpreadsheetApp& app, const ReportRequest& request) {
            WorkbookHeading heading;
            heading.reportName = request.name;
            heading.dateBegin = request.dateBegin;
            heading.dateEnd = request.dateEnd;
            heading.companyName = "Velbrook";
            heading.selected = request.selectedText;
            return prepareWorkbook(app, request.templateField, appPath, heading).skipped;
        };
        CreateReportChoice choice;
        choice.position = position;
        choice.dateBegin = base::makeDateTime(2004, 3, 1);
        choice.dateEnd = base::makeDateTime(2004, 3, 31);
        choice.selectedText = "All";
        return createReportOk(appPath, choice, services).value();
    }

    // Numbers go through "%.6g", so 210/1440 shows as "0.145833". Formulas get a leading "=", and
    // an empty cell shows as "".
    static std::string show(const CellView& cell) {
        switch (cell.kind) {
            case CellView::Kind::Number: {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%.6g", cell.number);
                return buffer;
            }
            case CellView::Kind::Formula:
                return "=" + cell.text;
            case CellView::Kind::Empty:
                return "";
            default:
                return cell.text;
        }
    }

    // Reads columns 1 to `columns` of row `r`; both are 1-based.
    static std::vector<std::string> row(const workbook::Workbook& book, std::uint32_t r,
                                        std::uint32_t columns) {
        std::vector<std::string> texts;
        for (std::uint32_t c = 1; c <= columns; ++c) {
            texts.push_back(show(book.cell(CellPos{r, c})));
        }
        return texts;
    }

    testsupport::ReportFixture fixture;
    std::filesystem::path m_app;
};

TEST_F(WorkbookReportTest, GroupedPlainReportIntoItsTemplate) {
    const auto output = fixture.folder() / "billing.xlsx";
    // Durations are in days. P01 has 90 + 120 = 210 min, and 210/1440 = 0.145833, with amount 60 +
    // 100 = 160. Anna's 90 min are 0.0625 and Ben's 120 min are 0.0833333. P02's 30 min are
    // 0.0208333. Blank cells in group and detail rows hold a single space.
    const ReportOutcome outcome = run(3, output);  // Billing summary: project, employee, hours, amount
    ASSERT_TRUE(outcome.finished) << outcome.error;
    EXPECT_EQ(outcome.writtenFile, output.string());
    EXPECT_TRUE(outcome.skipped.empty()) << outcome.skipped.front();

    const auto book = workbook::Workbook::open(output);
    EXPECT_EQ(book->sheetName(), "Horalux");
    EXPECT_EQ(show(book->cell(CellPos{1, 1})), "Billing summary");
    // The period start is stored as a day count, not as text.
    EXPECT_EQ(book->cell(CellPos{2, 2}).number, base::toDayCount(base::makeDateTime(2004, 3, 1)));
    EXPECT_EQ(show(book->cell(CellPos{4, 2})), "All");
    EXPECT_EQ(row(*book, 6, 5), (std::vector<std::string>{"Project", "Name", "Employee", "Hours", "Amount"}));
    EXPECT_EQ(row(*book, 7, 5), (std::vector<std::string>{"P01", "Project P01", " ", "0.145833", "160"}));
    EXPECT_EQ(row(*book, 8, 5), (std::vector<std::string>{" ", " ", "Anna", "0.0625", "60"}));
    EXPECT_EQ(row(*book, 9, 5), (std::vector<std::string>{" ", " ", "Ben O'Brien", "0.0833333", "100"}));
    EXPECT_EQ(row(*book, 10, 5), (std::vector<std::string>{"P02", "Project P02", " ", "0.0208333", "20"}));
    EXPECT_EQ(row(*book, 11, 5), (std::vector<std::string>{" ", " ", "Anna", "0.0208333", "20"}));
    // SUMIF skips column A cells equal to " ", which are the employee rows, so each project's
    // hours count once. The range A7:A14 covers the five written rows and the empty rows down to
    // row 14.
    EXPECT_EQ(row(*book, 12, 5), (std::vector<std::string>{"", "", "", "", ""}));
    // The grand total adds the project rows only, over every row the report wrote and the empty rows below.
    EXPECT_EQ(row(*book, 15, 5), (std::vector<std::string>{"Total", "", "", "=SUMIF(A7:A14,\"<> \",D7:D14)",
                                                           "=SUMIF(A7:A14,\"<> \",E7:E14)"}));
    // The hours keep the template's duration format, the amounts two decimals with a thousands separator.
    EXPECT_EQ(book->numberFormat(book->cell(CellPos{8, 4}).style).code, "[h]:mm");
    // The amount cell is read from an employee row, so detail rows carry the format too.
    EXPECT_EQ(book->numberFormat(book->cell(CellPos{8, 5}).style).code, "#,##0.00");
}

TEST_F(WorkbookReportTest, CrossReportWithTotalsReadByOpenpyxl) {
    const auto output = fixture.folder() / "cross.xlsx";
    // Employees become columns. Ben has no P02 entry, so that cell is empty. Each row total is a
    // SUM from column A to D of its row.
    const ReportOutcome outcome = run(2, output);  // Hours per project and employee
    ASSERT_TRUE(outcome.finished) << outcome.error;

    const auto book = workbook::Workbook::open(output);
    EXPECT_EQ(row(*book, 6, 5),
              (std::vector<std::string>{"Project", "Name", "Anna", "Ben O'Brien", "Total"}));
    EXPECT_EQ(row(*book, 7, 5),
              (std::vector<std::string>{"P01", "Project P01", "0.0625", "0.0833333", "=SUM($A$7:$D$7)"}));
    EXPECT_EQ(row(*book, 8, 5),
              (std::vector<std::string>{"P02", "Project P02", "0.0208333", "", "=SUM($A$8:$D$8)"}));
    // The names get no total; the hours and the row totals do.
    EXPECT_EQ(row(*book, 9, 5), (std::vector<std::string>{"Total", "", "=SUM($C$7:$C$8)", "=SUM($D$7:$D$8)",
                                                          "=SUM($E$7:$E$8)"}));

    // An independent reader sees the same cells (formula names upper-cased as the spreadsheet does, the
    // hours as durations through the template's "[h]:mm" format).
    const auto script = fixture.folder() / "read.py";
    // Prints the sheet title, then rows 6 to 9, columns A to E joined by "|", with None printed as
    // empty. openpyxl returns the "[h]:mm" cells as durations, so 0.0625 days prints as 1:30:00.
    std::ofstream(script)
        << "import sys, openpyxl\n"
           "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
           "print(ws.title)\n"
           "for r in range(6, 10):\n"
           "    print('|'.join('' if c.value is None else str(c.value) for c in ws[r][0:5]))\n";
    // Stderr is merged, so a missing interpreter or module shows in the failed pclose message. The
    // test needs python3 with openpyxl at that path.
    const std::string command = "/usr/bin/python3 " + script.string() + " " + output.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        text += buffer;
    }
    ASSERT_EQ(pclose(pipe), 0) << text;
    EXPECT_EQ(text,
              "Horalux\n"
              "Project|Name|Anna|Ben O'Brien|Total\n"
              "P01|Project P01|1:30:00|2:00:00|=SUM($A$7:$D$7)\n"
              "P02|Project P02|0:30:00||=SUM($A$8:$D$8)\n"
              "Total||=SUM($C$7:$C$8)|=SUM($D$7:$D$8)|=SUM($E$7:$E$8)\n");
}

// Adds a fourth report definition directly, with Num 5, the time_by_project template and a single
// Purpose field. run(5) then chooses it by position 5.
TEST_F(WorkbookReportTest, ItemTextNeverBecomesAFormula) {
    host::Connection reports = host::Connection::open(m_app / "reports.mdb");
    reports.execute(
        "INSERT INTO Reports (Name, Estimate, TypeReport, Template, Num, SelectedField) "
        "VALUES ('Purposes', 1, 0, 'time_by_project.xltx', 5, 0)");
    const auto id = reports.lastInsertId();
    reports.execute("INSERT INTO ReportFields (Name, Report, [Row], Num) VALUES ('Purpose', ?, 0, 1)", {id});
    const auto output = fixture.folder() / "purposes.xlsx";
    ASSERT_TRUE(run(5, output).finished);
    const auto book = workbook::Workbook::open(output);
    // A7 is the first body row here; the literal must come back as a Text cell, not a Formula.
    const CellView cell = book->cell(CellPos{7, 1});
    EXPECT_EQ(cell.kind, CellView::Kind::Text);
    EXPECT_EQ(cell.text, "=cmd|' /C calc'!A0");
}

}  // namespace
}  // namespace horalux::reports
