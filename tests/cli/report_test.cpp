// `horalux demo` and `horalux report`, in-process, with every file and both registry scopes in a temporary
// folder: the demo's workbooks read back (by our reader and by openpyxl), a narrowed report, PDFs through
// LibreOffice (a stand-in that records how it is called, and the real one where it is installed), and the
// errors a user meets.
#include "addin/host/database.h"
#include "addin/reports/installscripts.h"
#include "addin/reports/reportperiod.h"
#include "base/isodate.h"
#include "cli/commands/pdfexport.h"
#include "cli/commands/reportrun.h"
#include "platform/workbook/package.h"
#include "platform/workbook/workbook.h"
#include "tests/cli/inprocesscli.h"
#include "tests/support/process.h"
#include "tests/support/registryenvironment.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

namespace horalux::cli {
namespace {

using workbook::CellPos;

// Splits text at each newline; a final newline adds no empty element, and empty text gives an
// empty vector.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

// "Today" for the demo and the reports: the last full month is February 2026, whatever the real date.
const base::DateTime kToday = base::makeDateTime(2026, 3, 15, 10, 30);
// The first and last day of February 2026, the full month before `kToday`.
const base::DateTime kLastMonthBegin = base::makeDateTime(2026, 2, 1);
const base::DateTime kLastMonthEnd = base::makeDateTime(2026, 2, 28);

// Each test starts after the demo has run in the temporary folder with a fixed clock; the demo's
// output lines and notes are kept for the tests.
class ReportCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every "now" the commands ask for is `kToday`; TearDown clears it again.
        setClock([] { return kToday; });
        m_demo = registry.dir() / "demo";
        // The demo's notes go to the process's standard error, as its other notes do.
        std::ostringstream notes;
        // Standard error is sent to a string only while the demo runs, and restored before the
        // assertion, so a failing test does not leave it captured.
        auto* previous = std::cerr.rdbuf(notes.rdbuf());
        // `--no-pdf` keeps the demo from needing LibreOffice.
        const CliResult demo = runCli({"demo", m_demo.string(), "--no-pdf"});
        std::cerr.rdbuf(previous);
        ASSERT_EQ(demo.exitCode, 0) << demo.error;
        // The demo's standard output is one summary line followed by one path for each report
        // workbook.
        m_demoOutput = lines(demo.out);
        m_demoNotes = notes.str() + demo.error;
    }
    void TearDown() override { setClock(nullptr); }

    // Later commands of this process use the demo's settings.
    void useDemoSettings() const {
        // The third argument 1 overwrites any value already set, so the commands that follow read
        // the demo's own settings.
        setenv("HORALUX_USER_REGISTRY", (m_demo / "registry" / "user.json").c_str(), 1);
        setenv("HORALUX_MACHINE_REGISTRY", (m_demo / "registry" / "machine.json").c_str(), 1);
    }
    // The private working database's path inside the temporary folder.
    std::filesystem::path workingDatabase() const {
        return registry.dir() / "cache" / "horalux" / "temp.mdb";
    }

    testsupport::ScopedRegistry registry;
    std::filesystem::path m_demo;
    std::vector<std::string> m_demoOutput;
    std::string m_demoNotes;
};

// Commands to copy that still give the demo's reports next month: its settings and its month spelled out.
TEST_F(ReportCommandTest, DemoPrintsTheCommandsForItsOwnSettingsAndMonth) {
    // The notes must hold an `export` line that points both registry scopes at the demo's own
    // files.
    EXPECT_NE(
        m_demoNotes.find("export HORALUX_USER_REGISTRY=" + (m_demo / "registry" / "user.json").string() +
                         " HORALUX_MACHINE_REGISTRY=" + (m_demo / "registry" / "machine.json").string()),
        std::string::npos)
        << m_demoNotes;
    // Each report name is quoted with single quotes for the shell and followed by February spelled
    // out, so the command gives the same month when run later.
    for (const char* name : {"'Time by project'", "'Billing summary'", "'Hours per project (chart)'"}) {
        EXPECT_NE(
            m_demoNotes.find(std::string("horalux report ") + name + " --from 2026-02-01 --to 2026-02-28\n"),
            std::string::npos)
            << m_demoNotes;
    }
}

TEST_F(ReportCommandTest, DemoWritesEveryStarterReportOfTheLastFullMonthAndKeepsItsSettingsInside) {
    // One summary line and five report paths.
    ASSERT_EQ(m_demoOutput.size(), 6u);
    EXPECT_NE(m_demoOutput[0].find("30 projects"), std::string::npos) << m_demoOutput[0];
    const base::DateTime begin = kLastMonthBegin;
    const base::DateTime end = kLastMonthEnd;
    const std::pair<std::string, std::string> expected[] = {{"Time by project", "Project"},
                                                            {"Expenses by employee", "Employee"},
                                                            {"Hours per project and employee", "Project"},
                                                            {"Billing summary", "Project"},
                                                            {"Hours per project (chart)", "Project"}};
    // `i + 1` skips the summary line.
    for (std::size_t i = 0; i < 5; ++i) {
        const std::filesystem::path file = m_demoOutput[i + 1];
        EXPECT_EQ(file.parent_path(), m_demo / "reports");
        // The file name is the one `reportFileName` derives from the report's name and its period.
        EXPECT_EQ(file.filename().string(), reports::reportFileName(expected[i].first, begin, end));
        const auto book = workbook::Workbook::open(file);
        // A1 holds the title, B2 the first day as a day count, A6 the header of the grouping
        // column and A7 the first group's code.
        EXPECT_EQ(book->cell(CellPos{1, 1}).text, expected[i].first);
        EXPECT_EQ(book->cell(CellPos{2, 2}).number, base::toDayCount(begin));
        EXPECT_EQ(book->cell(CellPos{6, 1}).text, expected[i].second);
        EXPECT_EQ(book->cell(CellPos{7, 1}).text, i == 1 ? "E01" : "P101");  // the first group's row
    }
    EXPECT_TRUE(std::filesystem::exists(m_demo / "registry" / "user.json"));
    EXPECT_TRUE(std::filesystem::exists(m_demo / "registry" / "machine.json"));
    // The demo keeps its settings inside its own folder and writes nothing to the registry files
    // of the temporary environment.
    EXPECT_FALSE(std::filesystem::exists(registry.userFile()));
    EXPECT_FALSE(std::filesystem::exists(registry.machineFile()));
}

// Scans column A from row 7 up to row 4999 for the "Total" cell; 0 if there is none, which the
// callers' `ASSERT_GT` then catches.
std::uint32_t footerRow(const workbook::Workbook& book) {
    for (std::uint32_t r = 7; r < 5000; ++r) {
        if (book.cell(CellPos{r, 1}).text == "Total") {
            return r;
        }
    }
    return 0;
}

// The project rows carry the code and the name; the grand total adds them, and so each entry once.
TEST_F(ReportCommandTest, TimeByProjectNamesItsProjectsAndAddsEachEntryOnceInItsGrandTotal) {
    // The second output line is the "Time by project" workbook.
    const auto book = workbook::Workbook::open(m_demoOutput[1]);
    EXPECT_EQ(book->cell(CellPos{7, 2}).text, "Website relaunch - Alder & Co");
    const std::uint32_t footer = footerRow(*book);
    // More than a hundred rows of groups and details before the footer.
    ASSERT_GT(footer, 100u);
    for (const std::uint32_t column : {7u, 8u}) {
        // Columns 7 and 8 are G and H.
        const char letter = static_cast<char>('A' + column - 1);
        // The total adds only rows whose code is not a single blank, so detail rows are left out;
        // with the footer on row 120 and column 7 the text is SUMIF(A7:A119,"<> ",G7:G119).
        EXPECT_EQ(book->cell(CellPos{footer, column}).text,
                  fmt::format("SUMIF(A7:A{0},\"<> \",{1}7:{1}{0})", footer - 1, letter));
        double groups = 0;
        double details = 0;
        int groupRows = 0;
        for (std::uint32_t r = 7; r < footer; ++r) {
            const workbook::CellView code = book->cell(CellPos{r, 1});
            const double value = book->cell(CellPos{r, column}).number;
            // A detail row's code cell holds one blank, a group row's holds its code, and an empty
            // row holds nothing and is counted in neither sum.
            if (code.text == " ") {
                details += value;
            } else if (code.kind != workbook::CellView::Kind::Empty) {
                groups += value;
                ++groupRows;
                EXPECT_FALSE(book->cell(CellPos{r, 2}).text.empty()) << "no name on row " << r;
            }
        }
        EXPECT_GT(groupRows, 1);
        EXPECT_GT(details, 0);
        // The groups and their details add up to the same amount within a relative 1e-6, so each
        // entry counts once.
        EXPECT_NEAR(groups, details, 1e-6 * details);
    }
}

// The chart's ranges span every project row and the hidden empty row below them, whose bar is not drawn.
TEST_F(ReportCommandTest, TheChartCoversEveryProjectRowAfterTheInserts) {
    // The sixth output line is the chart report.
    const std::filesystem::path file = m_demoOutput[5];
    const auto book = workbook::Workbook::open(file);
    const std::uint32_t footer = footerRow(*book);
    ASSERT_GT(footer, 9u);
    // Every row from 7 up to two rows above the footer is a project row; the row just above the
    // footer must be empty.
    for (std::uint32_t r = 7; r < footer - 1; ++r) {
        EXPECT_EQ(book->cell(CellPos{r, 1}).text.front(), 'P') << r;
    }
    EXPECT_EQ(book->cell(CellPos{footer - 1, 1}).kind, workbook::CellView::Kind::Empty);
    // The chart and the sheet are checked in the package's XML itself, which the workbook reader
    // does not show.
    const workbook::Package package = workbook::Package::read(file);
    const std::string& chart = package.part("xl/charts/chart1.xml");
    std::vector<std::string> ranges;
    // Captures the text of each formula reference in the chart.
    const std::regex reference("<c:f>([^<]*)</c:f>");
    for (auto it = std::sregex_iterator(chart.begin(), chart.end(), reference); it != std::sregex_iterator();
         ++it) {
        ranges.push_back((*it)[1]);
    }
    // The series title is C6, and the categories and the values run from row 7 through the empty
    // row just above the footer.
    EXPECT_EQ(ranges, (std::vector<std::string>{"Horalux!$C$6", fmt::format("Horalux!$B$7:$B${}", footer - 1),
                                                fmt::format("Horalux!$C$7:$C${}", footer - 1)}));
    const std::string& sheet = package.part("xl/worksheets/sheet1.xml");
    // That empty row is written as hidden.
    EXPECT_NE(sheet.find(fmt::format("<row r=\"{}\" hidden=\"1\"", footer - 1)), std::string::npos);
}

// An independent reader: page setup, grand totals, crosstab totals and chart ranges of all five reports.
TEST_F(ReportCommandTest, DemoReportsReadBackByOpenpyxl) {
    // The script is given the folder holding the demo's five workbooks.
    const testsupport::ProcessResult checked = testsupport::runProcess(
        {"/usr/bin/python3", std::string(HORALUX_SOURCE_DIR) + "/tests/cli/check_demo_reports.py",
         (m_demo / "reports").string()});
    // Exit status 77 from the script turns into a skipped test, with the script's output as the
    // reason.
    if (checked.exitCode == 77) {
        GTEST_SKIP() << checked.out;
    }
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
}

// Stand-ins for soffice and xdg-open on PATH: each writes the arguments it got, one a line, to a file
// beside it; the soffice stand-in writes a PDF where LibreOffice would.
class ReportPdfTest : public ReportCommandTest {
  protected:
    // The base SetUp runs first, so the demo and its settings exist before PATH is changed.
    void SetUp() override {
        ReportCommandTest::SetUp();
        m_bin = registry.dir() / "bin";
        std::filesystem::create_directories(m_bin);
        // PATH holds only this folder, so only the programs written here by `addProgram` can be
        // found.
        m_path.emplace("PATH", m_bin.string());
        setenv("HORALUX_USER_REGISTRY", (m_demo / "registry" / "user.json").c_str(), 1);
        setenv("HORALUX_MACHINE_REGISTRY", (m_demo / "registry" / "machine.json").c_str(), 1);
    }
    // Each script sets its own PATH to the system folders for the commands it uses, writes each
    // argument it got on its own line to "<name>.args", and then runs `body`.
    void addProgram(const std::string& name, const std::string& body) {
        const auto file = registry.dir().writeFile(
            "bin/" + name,
            "#!/bin/sh\nPATH=/usr/bin:/bin\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n" +
                body);
        // Without the execute bits the script could not be run.
        chmod(file.c_str(), 0755);
    }
    // The arguments the script named `name` was last run with, one element each.
    std::vector<std::string> argsOf(const std::string& name) {
        return lines(testsupport::readFile(m_bin / (name + ".args")));
    }

    std::filesystem::path m_bin;
    std::optional<testsupport::ScopedEnv> m_path;
};

// The soffice script finds the line after `--outdir` and the last argument, and writes a PDF named
// like that workbook into that folder; `%%` in printf's format gives one `%`.
TEST_F(ReportPdfTest, APdfNameWritesTheWorkbookAndItsPdfAndHandsFileNamesOverAsTheyStand) {
    // The stand-in writes the PDF LibreOffice would write: the workbook's name in the --outdir folder.
    addProgram("soffice",
               "out=$(sed -n '/^--outdir$/{n;p;}' \"$0.args\"); in=$(tail -n 1 \"$0.args\")\n"
               "b=$(basename \"$in\" .xlsx); printf '%%PDF-1.4\\n' > \"$out/$b.pdf\"\n");
    addProgram("xdg-open", "");
    // Quotes, a semicolon, a command substitution and a trailing "-o" in the folder name: were the
    // paths handed to a shell, `touch x` would create a file `x`, which the test checks is absent.
    const auto folder = registry.dir() / "it's \"odd\"; $(touch x) -o";
    std::filesystem::create_directories(folder);
    // The name starts with "-" and ends in ".PDF"; the workbook is written as "-march.xlsx" beside
    // it, and the PDF as "-march.pdf".
    const CliResult result = runCli({"report", "Time by project", "--from", "2004-03-01", "--to",
                                     "2004-03-31", "-o", (folder / "-march.PDF").string(), "--open"});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    // Both paths are printed, the workbook's first.
    EXPECT_EQ(result.out, (folder / "-march.xlsx").string() + "\n" + (folder / "-march.pdf").string() + "\n");
    EXPECT_TRUE(std::filesystem::exists(folder / "-march.xlsx"));
    EXPECT_EQ(testsupport::readFile(folder / "-march.pdf"), "%PDF-1.4\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));

    const std::vector<std::string> args = argsOf("soffice");
    // The profile option, five fixed options, `--outdir` with its folder, and the workbook last.
    ASSERT_EQ(args.size(), 9u);
    // A private profile in a temporary folder, removed when the conversion is over.
    const std::string profile = args[0].substr(args[0].find("file://") + 7);
    EXPECT_EQ(args[0].rfind("-env:UserInstallation=file:///", 0), 0u) << args[0];
    EXPECT_EQ(std::filesystem::path(profile).filename(), "profile");
    // The profile's parent folder is gone once the conversion is over.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(profile).parent_path()));
    EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.begin() + 6),
              (std::vector<std::string>{"--headless", "--norestore", "--nologo", "--convert-to", "pdf"}));
    EXPECT_EQ(args[6], "--outdir");
    EXPECT_EQ(args[8], (folder / "-march.xlsx").string());
    // The PDF's path is the only argument xdg-open gets.
    EXPECT_EQ(argsOf("xdg-open"), (std::vector<std::string>{(folder / "-march.pdf").string()}));
}

// No soffice is written to the folder on PATH, so none is found.
TEST_F(ReportPdfTest, WithoutLibreOfficeTheWorkbookIsWrittenAndTheUserToldHowToGetIt) {
    const auto output = registry.dir() / "march.xlsx";
    const CliResult result = runCli({"report", "Time by project", "--from", "2004-03-01", "--to",
                                     "2004-03-31", "-o", output.string(), "--pdf"});
    // The special exit code, with the workbook written and its path printed on standard output.
    EXPECT_EQ(result.exitCode, kExitNoPdf);
    EXPECT_EQ(result.out, output.string() + "\n");
    // The error gives the command that installs LibreOffice and names the workbook that was
    // written.
    EXPECT_NE(result.error.find("apt install libreoffice-calc-nogui"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(output.string()), std::string::npos) << result.error;
    EXPECT_TRUE(std::filesystem::exists(output));
    EXPECT_FALSE(std::filesystem::exists(registry.dir() / "march.pdf"));
}

TEST_F(ReportPdfTest, ALibreOfficeThatWritesNothingIsAnErrorWithWhatItSaid) {
    // The script writes to standard error and exits 1 without writing a PDF.
    addProgram("soffice", "echo 'Error: source file could not be loaded' >&2; exit 1\n");
    const auto output = registry.dir() / "march.xlsx";
    const CliResult result = runCli({"report", "Time by project", "--from", "2004-03-01", "--to",
                                     "2004-03-31", "-o", output.string(), "--pdf"});
    EXPECT_EQ(result.exitCode, kExitNoPdf);
    // The error holds the exit status and what the program wrote to standard error.
    EXPECT_NE(result.error.find("exit status 1): Error: source file could not be loaded"), std::string::npos)
        << result.error;
    EXPECT_TRUE(std::filesystem::exists(output));
}

TEST_F(ReportCommandTest, ANarrowedReportByNameWithItsPeriod) {
    // The demo left its registry files in place for the commands that follow in this process.
    setenv("HORALUX_USER_REGISTRY", (m_demo / "registry" / "user.json").c_str(), 1);
    setenv("HORALUX_MACHINE_REGISTRY", (m_demo / "registry" / "machine.json").c_str(), 1);
    const base::DateTime begin = kLastMonthBegin;
    const base::DateTime end = kLastMonthEnd;
    const auto output = registry.dir() / "billing.xlsx";
    // The report is found by a name with other letter case, and `--select P104` narrows it to one
    // project.
    const CliResult result =
        runCli({"report", "billing SUMMARY", "--from", base::formatIsoDate(begin), "--to",
                base::formatIsoDate(end), "--select", "P104", "-o", output.string()});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(result.out, output.string() + "\n");
    const auto book = workbook::Workbook::open(output);
    // B4 names the selection as code and project name.
    EXPECT_EQ(book->cell(CellPos{4, 2}).text, "P104 (Support contract - Dune Media)");
    EXPECT_EQ(book->cell(CellPos{7, 1}).text, "P104");
    // Only P104's group: its employees follow, then nothing but empty rows.
    std::uint32_t r = 8;
    // Detail rows have text in column B and a blank in A; the loop stops at the first row without
    // text in B, or at row 40.
    while (book->cell(CellPos{r, 2}).kind == workbook::CellView::Kind::Text && r < 40) {
        EXPECT_EQ(book->cell(CellPos{r, 1}).text, " ");
        ++r;
    }
    // At least one employee row followed, and after the rows column A is empty, so no other group
    // is in the report.
    EXPECT_GT(r, 8u);
    EXPECT_EQ(book->cell(CellPos{r, 1}).kind, workbook::CellView::Kind::Empty);
}

TEST_F(ReportCommandTest, AnOlderPrivateWorkingTableIsMadeAgainAndTheReportRuns) {
    useDemoSettings();
    const std::filesystem::path working = workingDatabase();
    ASSERT_TRUE(std::filesystem::exists(working)) << "the demo's runs made the private working table";
    // Replaces the working database with one whose Expenses table has only four columns and
    // nothing else, and gives it the 0600 mode the program's own file has.
    const auto withoutVersionOrPurpose = [&working] {
        std::filesystem::remove(working);
        host::Connection::create(working).execute(
            "CREATE TABLE Expenses (Start REAL, TypeEntry INTEGER, Project TEXT, ProjectName TEXT)");
        chmod(working.c_str(), 0600);
    };
    // The same Billing summary run each time, with February's bounds and the same output file.
    const auto run = [&] {
        return runCli({"report", "Billing summary", "--from", base::formatIsoDate(kLastMonthBegin), "--to",
                       base::formatIsoDate(kLastMonthEnd), "-o", (registry.dir() / "billing.xlsx").string()});
    };
    withoutVersionOrPurpose();
    CliResult result = run();
    ASSERT_EQ(result.exitCode, 0) << result.error;
    // After the run the working database is one the library takes as current.
    EXPECT_TRUE(reports::isCurrentWorkingDatabase(working));

    // An installation whose own copy is out of date too: the private table comes from the column list (the
    // note that says so is the library's, tested there).
    std::filesystem::remove(m_demo / "app" / "temp.mdb");
    host::Connection::create(m_demo / "app" / "temp.mdb").execute("CREATE TABLE Expenses (Start REAL)");
    withoutVersionOrPurpose();
    result = run();
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(reports::isCurrentWorkingDatabase(working));
    const auto book = workbook::Workbook::open(registry.dir() / "billing.xlsx");
    // A7 holds text, so the report has rows.
    EXPECT_EQ(book->cell(CellPos{7, 1}).kind, workbook::CellView::Kind::Text);
}

TEST_F(ReportCommandTest, ACodeWithParenthesesNarrowsToExactlyThatProject) {
    setenv("HORALUX_USER_REGISTRY", (m_demo / "registry" / "user.json").c_str(), 1);
    setenv("HORALUX_MACHINE_REGISTRY", (m_demo / "registry" / "machine.json").c_str(), 1);
    // With the fixed clock this is February 2026.
    const auto [begin, end] = reports::lastFullMonthPeriod(localNow());
    // "A" and "X" are what the code used to be cut to; each has time of its own that must stay out.
    for (const char* code : {"AB(2)", "A", "X(1)", "X"}) {
        ASSERT_EQ(runCli({"add", "project", code, std::string("Project ") + code}).exitCode, 0) << code;
        const CliResult added =
            runCli({"add", "time", "--date", base::formatIsoDate(begin), "--duration", "60", "--project",
                    code, "--activity", "DEV", "--employee", "E01", "--billable"});
        ASSERT_EQ(added.exitCode, 0) << code << ": " << added.error;
    }
    const struct {
        const char* select;
        const char* code;
    } cases[] = {{"AB(2)", "AB(2)"}, {"X(1)", "X(1)"}, {"X(1) (Project X(1))", "X(1)"}, {"A", "A"}};
    for (const auto& c : cases) {
        const auto output = registry.dir() / "narrowed.xlsx";
        const CliResult result =
            runCli({"report", "billing SUMMARY", "--from", base::formatIsoDate(begin), "--to",
                    base::formatIsoDate(end), "--select", c.select, "-o", output.string()});
        ASSERT_EQ(result.exitCode, 0) << c.select << ": " << result.error;
        const auto book = workbook::Workbook::open(output);
        EXPECT_EQ(book->cell(CellPos{4, 2}).text, std::string(c.code) + " (Project " + c.code + ")");
        EXPECT_EQ(book->cell(CellPos{7, 1}).text, c.code) << c.select;
        // Only that project's group: its employee rows, then nothing.
        std::uint32_t r = 8;
        while (book->cell(CellPos{r, 2}).kind == workbook::CellView::Kind::Text && r < 40) {
            EXPECT_EQ(book->cell(CellPos{r, 1}).text, " ") << c.select << " row " << r;
            ++r;
        }
        // Exactly one employee row follows the project row, on row 8, so the loop stops at row 9.
        EXPECT_EQ(r, 9u) << c.select << ": one employee row";
        EXPECT_EQ(book->cell(CellPos{r, 1}).kind, workbook::CellView::Kind::Empty) << c.select;
    }
}

TEST_F(ReportCommandTest, MistakesAreExplained) {
    setenv("HORALUX_USER_REGISTRY", (m_demo / "registry" / "user.json").c_str(), 1);
    setenv("HORALUX_MACHINE_REGISTRY", (m_demo / "registry" / "machine.json").c_str(), 1);
    // Exit code 1 for a report that cannot be found, 2 for a badly formed command.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"report", "No such report"}, 1, "no report named"},
        {{"report", "--position", "9"}, 1, "no report at position 9"},
        {{"report"}, 2, "name a report"},
        {{"report", "Time by project", "--from", "1.3.2004"}, 2, "YYYY-MM-DD"},
        {{"report", "Time by project", "--from", "2004-03-31", "--to", "2004-03-01"}, 2, "ends"},
        {{"report", "Hours per project and employee", "--select", "P101"}, 2, "offers no narrowing"},
        {{"report", "Time by project", "--select", "P999"}, 2, "no such code"},
    };
    for (const auto& c : cases) {
        const CliResult result = runCli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args.back() << ": " << result.error;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    }
}

// Every cell of the report's first columns, row by row, as text.
std::vector<std::string> sheetRows(const std::filesystem::path& file) {
    // Rows 1 to 400, columns 1 to 8, each cell then a "|"; numbers go through `std::to_string` and
    // other cells give their text.
    const auto book = workbook::Workbook::open(file);
    std::vector<std::string> rows;
    for (std::uint32_t r = 1; r <= 400; ++r) {
        std::string row;
        for (std::uint32_t c = 1; c <= 8; ++c) {
            const workbook::CellView cell = book->cell(CellPos{r, c});
            row += (cell.kind == workbook::CellView::Kind::Number ? std::to_string(cell.number) : cell.text) +
                   "|";
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(ReportCommandTest, ConcurrentRunsOfDifferentPeriodsEachReportTheirOwnRows) {
    useDemoSettings();
    const auto [lastBegin, lastEnd] = reports::lastFullMonthPeriod(localNow());
    // The full month before February 1 is January 2026.
    const auto [earlierBegin, earlierEnd] =
        reports::lastFullMonthPeriod(lastBegin);  // the month before, also in the demo data
    const std::pair<std::string, std::string> periods[] = {
        {base::formatIsoDate(lastBegin), base::formatIsoDate(lastEnd)},
        {base::formatIsoDate(earlierBegin), base::formatIsoDate(earlierEnd)}};
    // Runs the built program as a process of its own, with this process's environment.
    auto args = [&](std::size_t p, const std::filesystem::path& output) {
        return std::vector<std::string>{
            testsupport::kHoraluxBinary, "report", "Time by project", "--from", periods[p].first, "--to",
            periods[p].second,           "-o",     output.string()};
    };
    // Each period alone first: what a correct report of it holds.
    std::vector<std::string> expected[2];
    // Each period first alone, to have what a correct report of it holds.
    for (std::size_t p = 0; p < 2; ++p) {
        const auto output = registry.dir() / ("alone" + std::to_string(p) + ".xlsx");
        const testsupport::ProcessResult alone = testsupport::runProcess(args(p, output));
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        expected[p] = sheetRows(output);
    }
    // The two reports must differ, or rows of the wrong period could not be noticed.
    ASSERT_NE(expected[0], expected[1]);
    // Six rounds of the two periods started together; each result must match its own period's
    // report, row by row.
    for (int round = 0; round < 6; ++round) {
        const auto first = registry.dir() / ("first" + std::to_string(round) + ".xlsx");
        const auto second = registry.dir() / ("second" + std::to_string(round) + ".xlsx");
        testsupport::Process a(args(0, first));
        testsupport::Process b(args(1, second));
        const testsupport::ProcessResult ra = a.finish();
        const testsupport::ProcessResult rb = b.finish();
        ASSERT_EQ(ra.exitCode, 0) << ra.err;
        ASSERT_EQ(rb.exitCode, 0) << rb.err;
        EXPECT_EQ(sheetRows(first), expected[0]) << "round " << round;
        EXPECT_EQ(sheetRows(second), expected[1]) << "round " << round;
    }
}

TEST_F(ReportCommandTest, TheWorkingTableIsTheUsersOwnAndTheInstallationsCopyStaysEmpty) {
    struct stat folder {};
    struct stat file {};
    ASSERT_EQ(stat(workingDatabase().parent_path().c_str(), &folder), 0);
    ASSERT_EQ(stat(workingDatabase().c_str(), &file), 0);
    // Only the permission bits are compared: the folder is the user's alone (0700), and the file
    // is readable and writable by the user only (0600).
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    // After the demo the private table holds rows and the installation's copy holds none.
    EXPECT_FALSE(host::Connection::open(workingDatabase()).query("SELECT * FROM Expenses").eof());
    EXPECT_TRUE(host::Connection::open(m_demo / "app" / "temp.mdb").query("SELECT * FROM Expenses").eof());
}

TEST_F(ReportCommandTest, AReportThatWasNotSavedFailsWithTheReason) {
    useDemoSettings();
    // A folder and a named pipe, each with a workbook's name.
    std::filesystem::create_directories(registry.dir() / "a-folder.xlsx");
    mkfifo((registry.dir() / "pipe.xlsx").c_str(), 0600);
    const struct {
        std::filesystem::path output;
        const char* reason;
    } cases[] = {
        {registry.dir() / "missing-folder" / "x.xlsx", "No such file or directory"},
        {registry.dir() / "a-folder.xlsx", "it is a folder"},
        {"/proc/x.xlsx", "cannot create a file in /proc"},
        {registry.dir() / "pipe.xlsx", "not a regular file"},
    };
    for (const auto& c : cases) {
        // The report at position 0, written to each path that cannot hold it.
        const CliResult result = runCli({"report", "--position", "0", "-o", c.output.string()});
        EXPECT_EQ(result.exitCode, 1) << c.output;
        // Nothing is printed on standard output when the workbook is not saved.
        EXPECT_EQ(result.out, "") << c.output;
        EXPECT_NE(result.error.find("could not be made"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

// An empty file is a database of no version without the table: it is made again, and the report runs.
TEST_F(ReportCommandTest, AnEmptyWorkingDatabaseIsMadeAgainAndTheReportRuns) {
    useDemoSettings();
    // Truncating leaves a file of zero bytes.
    std::ofstream(workingDatabase(), std::ios::trunc).flush();
    const CliResult result =
        runCli({"report", "--position", "0", "-o", (registry.dir() / "x.xlsx").string()});
    EXPECT_EQ(result.exitCode, 0) << result.error;
    // After the run the working database is current again, and the report was written.
    EXPECT_TRUE(reports::isCurrentWorkingDatabase(workingDatabase()));
    EXPECT_TRUE(std::filesystem::exists(registry.dir() / "x.xlsx"));
}

TEST_F(ReportCommandTest, ADamagedDefinitionsDatabaseIsNamedNotTakenForAnEmptyOne) {
    useDemoSettings();
    const std::filesystem::path file = m_demo / "app" / "reports.mdb";
    // The intact contents are kept only to build a truncated copy from them.
    const std::string intact = testsupport::readFile(file);
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"truncated", intact.substr(0, intact.size() / 2)},
        {"garbage", std::string(8192, '\x5a')},
        {"empty", ""},
        {"foreign", testsupport::readFile(m_demo / "app" / "temp.mdb")},
    };
    for (const auto& c : cases) {
        // Each case overwrites the definitions database in the demo's folder; the next case
        // overwrites it again.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"reports"}, std::vector<std::string>{"report", "--position", "0"}}) {
            const CliResult result = runCli(args);
            EXPECT_EQ(result.exitCode, 1) << c.what << " " << args[0];
            EXPECT_NE(
                result.error.find("the report definitions database " + file.string() + " cannot be read"),
                std::string::npos)
                << c.what << " " << args[0] << ": " << result.error;
        }
    }
}

// The real LibreOffice, where it is installed: the demo's PDFs, one page wide, with the recalculated totals.
TEST(DemoPdfTest, LibreOfficePrintsTheDemoReportsOnePageWideWithTheirGrandTotals) {
    // Skipped where no LibreOffice can be found.
    if (findLibreOffice().empty()) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install-deps installs it";
    }
    testsupport::ScopedRegistry registry;
    const auto demo = registry.dir() / "demo";
    // Without `--no-pdf`, so the demo also writes a PDF of each report.
    const CliResult result = runCli({"demo", demo.string()});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    const std::vector<std::string> written = lines(result.out);
    // The summary line, five workbooks and then their five PDFs.
    ASSERT_EQ(written.size(), 11u) << result.out;
    for (std::size_t i = 1; i <= 5; ++i) {
        // Each PDF has the path `pdfPathFor` gives for its workbook, and its file starts with
        // "%PDF-".
        EXPECT_EQ(written[i + 5], pdfPathFor(written[i]).string());
        EXPECT_EQ(testsupport::readFile(written[i + 5]).rfind("%PDF-", 0), 0u) << written[i + 5];
    }
    // `--pdf` has the script check the PDFs as well.
    const testsupport::ProcessResult checked = testsupport::runProcess(
        {"/usr/bin/python3", std::string(HORALUX_SOURCE_DIR) + "/tests/cli/check_demo_reports.py",
         (demo / "reports").string(), "--pdf"});
    if (checked.exitCode == 77) {
        GTEST_SKIP() << checked.out;
    }
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
}

}  // namespace
}  // namespace horalux::cli
