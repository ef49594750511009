// What `horalux report` makes of what it reads: the narrowing --select names (the list's own texts
// first, "all" in any case, an ambiguous text refused with its candidates), a profile store that cannot
// be read, and an entry whose stored duration or start no entry can have.
#include "addin/reports/reportperiod.h"
#include "base/clock.h"
#include "base/isodate.h"
#include "cli/commands/reportrun.h"
#include "platform/workbook/workbook.h"
#include "tests/cli/inprocesscli.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

namespace horalux::cli {
namespace {

using workbook::CellPos;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ReportInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setClock([] { return base::makeDateTime(2026, 3, 15, 10, 30); });
        const auto demo = registry.dir() / "demo";
        const CliResult made = runCli({"demo", demo.string(), "--no-pdf"});
        ASSERT_EQ(made.exitCode, 0) << made.error;
        setenv("HORALUX_USER_REGISTRY", (demo / "registry" / "user.json").c_str(), 1);
        setenv("HORALUX_MACHINE_REGISTRY", (demo / "registry" / "machine.json").c_str(), 1);
        const auto [begin, end] = reports::lastFullMonthPeriod(localNow());
        m_from = base::formatIsoDate(begin);
        m_to = base::formatIsoDate(end);
    }
    void TearDown() override { setClock(nullptr); }

    CliResult report(const std::string& name, const std::string& select) {
        return runCli(
            {"report", name, "--from", m_from, "--to", m_to, "--select", select, "-o", output().string()});
    }
    std::filesystem::path output() const { return registry.dir() / "narrowed.xlsx"; }

    // A project with an hour of its own in the period.
    void project(const std::string& code, const std::string& name) {
        ASSERT_EQ(runCli({"add", "project", code, name}).exitCode, 0) << code;
        const CliResult added = runCli({"add", "time", "--date", m_from, "--start", "9:00", "--duration",
                                        "60", "--project", code, "--activity", "DEV", "--employee", "E01"});
        ASSERT_EQ(added.exitCode, 0) << code << ": " << added.error;
    }

    std::string demoStore() {
        const std::string listed = runCli({"profile", "list"}).out;
        return listed.substr(0, listed.find('\t'));
    }

    testsupport::ScopedRegistry registry;
    std::string m_from;
    std::string m_to;
};

TEST_F(ReportInputTest, AllIsMatchedWithoutRegardToCase) {
    for (const char* all : {"All", "all", "ALL"}) {
        const CliResult narrowed = report("billing SUMMARY", all);
        EXPECT_EQ(narrowed.exitCode, 0) << all << ": " << narrowed.error;
        EXPECT_EQ(workbook::Workbook::open(output())->cell(CellPos{4, 2}).text, "All") << all;
        const CliResult plain = report("Hours per project and employee", all);
        EXPECT_EQ(plain.exitCode, 0) << all << " where the report offers no narrowing: " << plain.error;
    }
}

// Two projects the list shows with the same text: neither is guessed.
TEST_F(ReportInputTest, ATextThatNamesTwoEntriesIsRefusedWithBoth) {
    project("X (Y)", "W");
    project("X", "Y) (W");
    const CliResult refused = report("billing SUMMARY", "X (Y) (W)");
    EXPECT_EQ(refused.exitCode, 2) << refused.error;
    EXPECT_TRUE(contains(refused.error, "--select X (Y) (W): more than one entry of Projects matches"))
        << refused.error;
    EXPECT_TRUE(contains(refused.error, "code \"X (Y)\", name \"W\"")) << refused.error;
    EXPECT_TRUE(contains(refused.error, "code \"X\", name \"Y) (W\"")) << refused.error;
    EXPECT_FALSE(std::filesystem::exists(output()));
}

// The list's own text is matched before a code is read out of it: "K (L)" is how project K, named L,
// shows, not project "K (L)"; and the text of project X, whose name makes its text read as another
// code, is refused rather than narrowed to that other project.
TEST_F(ReportInputTest, TheListsOwnTextIsMatchedFirst) {
    project("K (L)", "M");
    project("K", "L");
    const CliResult narrowed = report("billing SUMMARY", "K (L)");
    ASSERT_EQ(narrowed.exitCode, 0) << narrowed.error;
    const auto book = workbook::Workbook::open(output());
    EXPECT_EQ(book->cell(CellPos{4, 2}).text, "K (L)");
    EXPECT_EQ(book->cell(CellPos{7, 1}).text, "K");

    project("X (Y)", "Q");
    project("X", "Y) (W");
    std::filesystem::remove(output());
    const CliResult refused = report("billing SUMMARY", "X (Y) (W)");
    EXPECT_EQ(refused.exitCode, 2) << refused.error;
    EXPECT_TRUE(contains(refused.error, "cannot be told apart from its name")) << refused.error;
    EXPECT_FALSE(std::filesystem::exists(output())) << "narrowed to project X (Y) instead";
}

TEST_F(ReportInputTest, AStoreOfTheProfileThatCannotBeReadStopsTheReport) {
    const std::string extra = (registry.dir() / "archive.pst").string();
    ASSERT_EQ(runCli({"store", "create", extra}).exitCode, 0);
    ASSERT_EQ(runCli({"profile", "add", extra}).exitCode, 0);
    std::ofstream(extra, std::ios::trunc) << "damaged";
    const CliResult failed = report("billing SUMMARY", "All");
    EXPECT_EQ(failed.exitCode, 1) << failed.error;
    EXPECT_TRUE(
        contains(failed.error, "\" cannot be made: " + extra + ": not a Horalux personal folders file"))
        << failed.error;
    EXPECT_TRUE(contains(failed.error, "horalux profile remove " + extra)) << failed.error;
    EXPECT_FALSE(std::filesystem::exists(output()));
}

// Another program stored a duration no entry can have: the report names the entry and is not finished.
TEST_F(ReportInputTest, AnEntryWithADurationOutOfRangeIsNamedAndTheReportFails) {
    ASSERT_EQ(runCli({"add", "time", "--date", m_from, "--start", "7:07", "--duration", "60", "--activity",
                      "DEV", "--employee", "E01", "--purpose", "odd one"})
                  .exitCode,
              0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(demoStore().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE items SET duration = 99999999999 WHERE id = (SELECT max(id) FROM items)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    const CliResult failed = report("billing SUMMARY", "All");
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_TRUE(
        contains(failed.error, "1 items were left out for stored values out of range: the time entry of " +
                                   m_from + " 7:07 in TimeEntries"))
        << failed.error;
}

// Another program stored a start that is no date, inside the period's month or in no month at all: the
// report cannot tell whether the entry belongs to it, so it names the entry and is not finished.
TEST_F(ReportInputTest, AnEntryWhoseStoredStartIsNoDateIsNamedAndTheReportFails) {
    const char* const stored[] = {"'last Tuesday'", "'2026-02-03 07:07'", "1771225620.5"};
    ASSERT_EQ(runCli({"add", "time", "--date", m_from, "--start", "7:07", "--duration", "60", "--activity",
                      "DEV", "--employee", "E01", "--purpose", "odd one"})
                  .exitCode,
              0);
    const CliResult complete = report("billing SUMMARY", "All");
    ASSERT_EQ(complete.exitCode, 0) << complete.error;
    for (const char* value : stored) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(demoStore().c_str(), &db), SQLITE_OK);
        const std::string update =
            std::string("UPDATE items SET start = ") + value + " WHERE id = (SELECT max(id) FROM items)";
        ASSERT_EQ(sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << value;
        sqlite3_close(db);
        std::filesystem::remove(output());
        const CliResult failed = report("billing SUMMARY", "All");
        EXPECT_NE(failed.exitCode, 0) << value;
        EXPECT_TRUE(
            contains(failed.error, "1 items were left out for stored values out of range: the time entry"))
            << failed.error;
        EXPECT_TRUE(contains(failed.error, " in TimeEntries: its stored start is not a date"))
            << failed.error;
    }
}

}  // namespace
}  // namespace horalux::cli
