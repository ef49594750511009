// `horalux demo` and `horalux report`, in-process, with every file and both registry scopes in a temporary
// folder: the demo's workbooks read back, a narrowed report, and the errors a user meets.
#include "addin/host/database.h"
#include "addin/reports/reportperiod.h"
#include "base/isodate.h"
#include "cli/commands/reportrun.h"
#include "platform/workbook/workbook.h"
#include "tests/cli/inprocesscli.h"
#include "tests/support/process.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace horalux::cli {
namespace {

using workbook::CellPos;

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
const base::DateTime kLastMonthBegin = base::makeDateTime(2026, 2, 1);
const base::DateTime kLastMonthEnd = base::makeDateTime(2026, 2, 28);

class ReportCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setClock([] { return kToday; });
        m_demo = registry.dir() / "demo";
        const CliResult demo = runCli({"demo", m_demo.string()});
        ASSERT_EQ(demo.exitCode, 0) << demo.error;
        m_demoOutput = lines(demo.out);
    }
    void TearDown() override { setClock(nullptr); }

    // Later commands of this process use the demo's settings.
    void useDemoSettings() const {
        setenv("HORALUX_USER_REGISTRY", (m_demo / "registry" / "user.json").c_str(), 1);
        setenv("HORALUX_MACHINE_REGISTRY", (m_demo / "registry" / "machine.json").c_str(), 1);
    }
    std::filesystem::path workingDatabase() const {
        return registry.dir() / "cache" / "horalux" / "temp.mdb";
    }

    testsupport::ScopedRegistry registry;
    std::filesystem::path m_demo;
    std::vector<std::string> m_demoOutput;
};

TEST_F(ReportCommandTest, DemoWritesTwoReportsOfTheLastFullMonthAndKeepsItsSettingsInside) {
    ASSERT_EQ(m_demoOutput.size(), 3u);
    EXPECT_NE(m_demoOutput[0].find("30 projects"), std::string::npos) << m_demoOutput[0];
    const base::DateTime begin = kLastMonthBegin;
    const base::DateTime end = kLastMonthEnd;
    const std::pair<std::string, std::string> expected[] = {{"Time by project", "Project"},
                                                            {"Hours per project and employee", "Project"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::filesystem::path file = m_demoOutput[i + 1];
        EXPECT_EQ(file.parent_path(), m_demo / "reports");
        EXPECT_EQ(file.filename().string(), reports::reportFileName(expected[i].first, begin, end));
        const auto book = workbook::Workbook::open(file);
        EXPECT_EQ(book->cell(CellPos{1, 1}).text, expected[i].first);
        EXPECT_EQ(book->cell(CellPos{2, 2}).number, base::toDayCount(begin));
        EXPECT_EQ(book->cell(CellPos{6, 1}).text, expected[i].second);
        EXPECT_EQ(book->cell(CellPos{7, 1}).text, "P101");  // the first project's row
    }
    EXPECT_TRUE(std::filesystem::exists(m_demo / "registry" / "user.json"));
    EXPECT_TRUE(std::filesystem::exists(m_demo / "registry" / "machine.json"));
    EXPECT_FALSE(std::filesystem::exists(registry.userFile()));
    EXPECT_FALSE(std::filesystem::exists(registry.machineFile()));
}

TEST_F(ReportCommandTest, ANarrowedReportByNameWithItsPeriod) {
    // The demo left its registry files in place for the commands that follow in this process.
    setenv("HORALUX_USER_REGISTRY", (m_demo / "registry" / "user.json").c_str(), 1);
    setenv("HORALUX_MACHINE_REGISTRY", (m_demo / "registry" / "machine.json").c_str(), 1);
    const base::DateTime begin = kLastMonthBegin;
    const base::DateTime end = kLastMonthEnd;
    const auto output = registry.dir() / "billing.xlsx";
    const CliResult result =
        runCli({"report", "billing SUMMARY", "--from", base::formatIsoDate(begin), "--to",
                base::formatIsoDate(end), "--select", "P104", "-o", output.string()});
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(result.out, output.string() + "\n");
    const auto book = workbook::Workbook::open(output);
    EXPECT_EQ(book->cell(CellPos{4, 2}).text, "P104 (Support contract - Dune Media)");
    EXPECT_EQ(book->cell(CellPos{7, 1}).text, "P104");
    // Only P104's group: its employees follow, then nothing but empty rows.
    std::uint32_t r = 8;
    while (book->cell(CellPos{r, 2}).kind == workbook::CellView::Kind::Text && r < 40) {
        EXPECT_EQ(book->cell(CellPos{r, 1}).text, " ");
        ++r;
    }
    EXPECT_GT(r, 8u);
    EXPECT_EQ(book->cell(CellPos{r, 1}).kind, workbook::CellView::Kind::Empty);
}

TEST_F(ReportCommandTest, ACodeWithParenthesesNarrowsToExactlyThatProject) {
    setenv("HORALUX_USER_REGISTRY", (m_demo / "registry" / "user.json").c_str(), 1);
    setenv("HORALUX_MACHINE_REGISTRY", (m_demo / "registry" / "machine.json").c_str(), 1);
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
        EXPECT_EQ(r, 9u) << c.select << ": one employee row";
        EXPECT_EQ(book->cell(CellPos{r, 1}).kind, workbook::CellView::Kind::Empty) << c.select;
    }
}

TEST_F(ReportCommandTest, MistakesAreExplained) {
    setenv("HORALUX_USER_REGISTRY", (m_demo / "registry" / "user.json").c_str(), 1);
    setenv("HORALUX_MACHINE_REGISTRY", (m_demo / "registry" / "machine.json").c_str(), 1);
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
    const auto [earlierBegin, earlierEnd] =
        reports::lastFullMonthPeriod(lastBegin);  // the month before, also in the demo data
    const std::pair<std::string, std::string> periods[] = {
        {base::formatIsoDate(lastBegin), base::formatIsoDate(lastEnd)},
        {base::formatIsoDate(earlierBegin), base::formatIsoDate(earlierEnd)}};
    auto args = [&](std::size_t p, const std::filesystem::path& output) {
        return std::vector<std::string>{
            testsupport::kHoraluxBinary, "report", "Time by project", "--from", periods[p].first, "--to",
            periods[p].second,           "-o",     output.string()};
    };
    // Each period alone first: what a correct report of it holds.
    std::vector<std::string> expected[2];
    for (std::size_t p = 0; p < 2; ++p) {
        const auto output = registry.dir() / ("alone" + std::to_string(p) + ".xlsx");
        const testsupport::ProcessResult alone = testsupport::runProcess(args(p, output));
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        expected[p] = sheetRows(output);
    }
    ASSERT_NE(expected[0], expected[1]);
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
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_FALSE(host::Connection::open(workingDatabase()).query("SELECT * FROM Expenses").eof());
    EXPECT_TRUE(host::Connection::open(m_demo / "app" / "temp.mdb").query("SELECT * FROM Expenses").eof());
}

TEST_F(ReportCommandTest, AReportThatWasNotSavedFailsWithTheReason) {
    useDemoSettings();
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
        const CliResult result = runCli({"report", "--position", "0", "-o", c.output.string()});
        EXPECT_EQ(result.exitCode, 1) << c.output;
        EXPECT_EQ(result.out, "") << c.output;
        EXPECT_NE(result.error.find("could not be made"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

TEST_F(ReportCommandTest, AnEmptyWorkingDatabaseFailsTheReportNamingIt) {
    useDemoSettings();
    std::ofstream(workingDatabase(), std::ios::trunc).flush();
    const CliResult result =
        runCli({"report", "--position", "0", "-o", (registry.dir() / "x.xlsx").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.error.find(workingDatabase().string()), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("no such table: Expenses"), std::string::npos) << result.error;
    EXPECT_FALSE(std::filesystem::exists(registry.dir() / "x.xlsx"));
}

TEST_F(ReportCommandTest, ADamagedDefinitionsDatabaseIsNamedNotTakenForAnEmptyOne) {
    useDemoSettings();
    const std::filesystem::path file = m_demo / "app" / "reports.mdb";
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

}  // namespace
}  // namespace horalux::cli
