// `horalux demo` and `horalux report`, in-process, with every file and both registry scopes in a temporary
// folder: the demo's workbooks read back, a narrowed report, and the errors a user meets.
#include "addin/reports/reportperiod.h"
#include "cli/commands/reportrun.h"
#include "platform/workbook/workbook.h"
#include "tests/cli/inprocesscli.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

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

class ReportCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_demo = registry.dir() / "demo";
        const CliResult demo = runCli({"demo", m_demo.string()});
        ASSERT_EQ(demo.exitCode, 0) << demo.error;
        m_demoOutput = lines(demo.out);
    }

    testsupport::ScopedRegistry registry;
    std::filesystem::path m_demo;
    std::vector<std::string> m_demoOutput;
};

TEST_F(ReportCommandTest, DemoWritesTwoReportsOfTheLastFullMonthAndKeepsItsSettingsInside) {
    ASSERT_EQ(m_demoOutput.size(), 3u);
    EXPECT_NE(m_demoOutput[0].find("30 projects"), std::string::npos) << m_demoOutput[0];
    const auto [begin, end] = reports::lastFullMonthPeriod(localNow());
    const std::pair<std::string, std::string> expected[] = {{"Time by project", "Project"},
                                                            {"Hours per project and employee", "Project"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::filesystem::path file = m_demoOutput[i + 1];
        EXPECT_EQ(file.parent_path(), m_demo / "reports");
        EXPECT_EQ(file.filename().string(), reports::reportFileName(expected[i].first, begin, end));
        const auto book = workbook::Workbook::open(file);
        EXPECT_EQ(book->cell(CellPos{1, 1}).text, expected[i].first);
        EXPECT_EQ(book->cell(CellPos{2, 2}).number, host::toDayCount(begin));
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
    const auto [begin, end] = reports::lastFullMonthPeriod(localNow());
    const auto output = registry.dir() / "billing.xlsx";
    const CliResult result =
        runCli({"report", "billing SUMMARY", "--from", reports::formatIsoDate(begin), "--to",
                reports::formatIsoDate(end), "--select", "P104", "-o", output.string()});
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
            runCli({"add", "time", "--date", reports::formatIsoDate(begin), "--duration", "60", "--project",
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
            runCli({"report", "billing SUMMARY", "--from", reports::formatIsoDate(begin), "--to",
                    reports::formatIsoDate(end), "--select", c.select, "-o", output.string()});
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

}  // namespace
}  // namespace horalux::cli
