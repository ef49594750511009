// `horalux start`, `stop`, `status` and `week` at a fixed clock: what they print, their exit codes, one
// timer per employee, --at, the day's total, the week's table and CSV, and a report leaving a running
// entry out with a note.
#include "cli/commands/reportrun.h"
#include "tests/cli/inprocesscli.h"
#include "tests/support/process.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace horalux::cli {
namespace {

using testsupport::contains;

class TimerCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_env.setRegional({".", "M/d/yyyy", "h:mm:ss tt"});
        at(2026, 3, 4, 9, 0);
        ok({"store", "create", store()});
        ok({"profile", "add", store()});
        for (const std::vector<std::string>& reference :
             {std::vector<std::string>{"project", "P101", "Website"},
              {"project", "P7", "Audit"},
              {"activity", "DEV", "Development"},
              {"employee", "E1", "Eve"},
              {"employee", "E2", "Bob"}}) {
            std::vector<std::string> args{"add"};
            args.insert(args.end(), reference.begin(), reference.end());
            ok(args);
        }
        ok({"settings", "set", "Default_Employee", "E1"});
        ok({"settings", "set", "Default_Activity", "DEV"});
    }
    void TearDown() override { setClock(nullptr); }

    void at(int y, int m, int d, int h, int min) {
        const base::DateTime now = base::makeDateTime(y, m, d, h, min);
        setClock([now] { return now; });
    }
    std::string store() const { return (m_env.dir() / "horalux.pst").string(); }
    CliResult ok(const std::vector<std::string>& args) {
        const CliResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << args.at(0) << ": " << r.error;
        return r;
    }

    testsupport::ScopedRegistry m_env;
};

TEST_F(TimerCommandTest, StartStatusStopAndOneTimerPerEmployee) {
    const CliResult none = runCli({"status"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(contains(none.out, "Today: 0:00 for E1.")) << none.out;
    EXPECT_TRUE(contains(none.error, "no timer is running for E1")) << none.error;

    EXPECT_EQ(ok({"start", "--project", "P101"}).out, "Started P101 DEV since 9:00 for E1.\n");
    ok({"start", "--project", "P7", "--employee", "E2"});
    at(2026, 3, 4, 10, 24);
    EXPECT_EQ(ok({"status"}).out, "Running: P101 DEV since 9:00, 1:24 so far for E1.\nToday: 1:24 for E1.\n");

    // Starting another stops the running one at the same minute.
    EXPECT_EQ(ok({"start", "--project", "P7", "--purpose", "Review"}).out,
              "Stopped P101 DEV at 10:24 (1:24).\nStarted P7 DEV since 10:24 for E1.\n");
    at(2026, 3, 4, 11, 0);
    EXPECT_EQ(ok({"stop", "--at", "10:54"}).out, "Stopped P7 DEV since 10:24 at 10:54: 0:30.\n");
    EXPECT_EQ(runCli({"stop"}).exitCode, 1);
    // E2's timer ran on meanwhile.
    EXPECT_TRUE(contains(ok({"status", "--employee", "E2"}).out, "Running: P7 DEV since 9:00, 2:00 so far"));
    EXPECT_EQ(ok({"list", "TimeEntries", "--from", "2026-03-04", "--to", "2026-03-04"}).out,
              "2026-03-04\t9:00\t84\tP101\tDEV\tE1\t0\t\n"
              "2026-03-04\t9:00\t0\tP7\tDEV\tE2\t0\t\n"
              "2026-03-04\t10:24\t30\tP7\tDEV\tE1\t0\tReview\n");
}

TEST_F(TimerCommandTest, CodesAreCheckedTimesRefusedAndMidnightStopsTheDay) {
    const CliResult unknown = runCli({"start", "--project", "NOPE"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(contains(unknown.error, "NOPE")) << unknown.error;
    EXPECT_EQ(runCli({"status"}).exitCode, 1);

    at(2026, 3, 4, 22, 30);
    ok({"start", "--project", "P101"});
    EXPECT_EQ(runCli({"stop", "--at", "9.30"}).exitCode, 2);
    at(2026, 3, 5, 11, 0);
    const CliResult status = ok({"status"});
    EXPECT_TRUE(contains(status.out, "since 2026-03-04 22:30, 12:30 so far")) << status.out;
    EXPECT_TRUE(contains(status.out, "Warning: this timer has run for more than 12:00 hours")) << status.out;
    const CliResult stopped = ok({"stop"});
    EXPECT_TRUE(contains(stopped.out, "at 0:00: 1:30.\nThe timer ran past midnight")) << stopped.out;
}

TEST_F(TimerCommandTest, TheWeekAsATableAndAsCsv) {
    ok({"add", "time", "--date", "2026-03-02", "--duration", "90", "--project", "P101"});
    ok({"add", "time", "--date", "2026-03-02", "--duration", "30", "--project", "P101"});
    ok({"add", "time", "--date", "2026-03-05", "--duration", "45", "--project", "P7"});
    ok({"add", "time", "--date", "2026-03-05", "--duration", "60", "--project", "P7", "--employee", "E2"});
    ok({"add", "time", "--date", "2026-03-09", "--duration", "60", "--project", "P7"});
    // In the C locale weeks start on Monday.
    const char* const locale = std::getenv("LC_ALL");
    const std::string previous = locale != nullptr ? locale : "";
    setenv("LC_ALL", "C", 1);
    const std::string table = ok({"week", "--date", "2026-03-04"}).out;
    const std::string csv = ok({"week", "--date", "2026-03-08", "--all", "--csv"}).out;
    if (locale != nullptr) {
        setenv("LC_ALL", previous.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    EXPECT_EQ(table,
              "Week of 2026-03-02 for E1\n"
              "Project         Activity           Mon 03-02  Tue 03-03  Wed 03-04  Thu 03-05  Fri 03-06  Sat "
              "03-07  "
              "Sun 03-08  Total\n"
              "P101 (Website)  DEV (Development)       2:00                                                  "
              "         "
              "          2:00\n"
              "P7 (Audit)      DEV (Development)                                        0:45                 "
              "         "
              "          0:45\n"
              "Total                                   2:00       0:00       0:00       0:45       0:00      "
              " 0:00     "
              "  0:00   2:45\n");
    EXPECT_EQ(csv,
              "Project,Activity,2026-03-02,2026-03-03,2026-03-04,2026-03-05,2026-03-06,2026-03-07,2026-03-08,"
              "Total\n"
              "P101,DEV,120,0,0,0,0,0,0,120\n"
              "P7,DEV,0,0,0,105,0,0,0,105\n");
}

TEST(TimerReportTest, AReportLeavesARunningEntryOutWithANote) {
    testsupport::ScopedRegistry registry;
    setClock([] { return base::makeDateTime(2026, 3, 15, 10, 30); });
    const auto demo = registry.dir() / "demo";
    std::ostringstream notes;
    auto* previous = std::cerr.rdbuf(notes.rdbuf());
    const CliResult made = runCli({"demo", demo.string(), "--no-pdf"});
    setenv("HORALUX_USER_REGISTRY", (demo / "registry" / "user.json").c_str(), 1);
    setenv("HORALUX_MACHINE_REGISTRY", (demo / "registry" / "machine.json").c_str(), 1);
    const CliResult added =
        runCli({"add", "time", "--date", "2026-03-02", "--duration", "60", "--project", "P104"});
    const CliResult started = runCli({"start", "--project", "P104"});
    notes.str("");
    const CliResult report = runCli({"report", "Time by project", "--from", "2026-03-01", "--to",
                                     "2026-03-31", "-o", (registry.dir() / "march.xlsx").string()});
    std::cerr.rdbuf(previous);
    setClock(nullptr);
    ASSERT_EQ(made.exitCode, 0) << made.error;
    ASSERT_EQ(added.exitCode, 0) << added.error;
    ASSERT_EQ(started.exitCode, 0) << started.error;
    EXPECT_EQ(report.exitCode, 0) << report.error;
    EXPECT_TRUE(contains(notes.str() + report.error,
                         "note: a timer is still running on P104 since 10:30 on 2026-03-15"))
        << notes.str() << report.error;
}

}  // namespace
}  // namespace horalux::cli
