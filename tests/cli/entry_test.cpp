// What `horalux add` takes and refuses of typed values (start times, amounts with a comma, early dates,
// codes with blanks around them), and the profile's stores as `add` and `profile` meet them: stores that
// cannot be opened, taking a store out, and several programs adding stores at once.
#include "tests/cli/inprocesscli.h"
#include "tests/support/process.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace horalux::cli {
namespace {

namespace fs = std::filesystem;
using testsupport::contains;

// Each test starts from a fresh temporary registry with one store in the profile and one project,
// activity, employee, expense type and rate in it, so the tests can name P1, A1, E1, KM and R1
// without adding them first.
class EntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fixes the regional settings the commands read, so parsing and listing do not depend on
        // the machine that runs the tests.
        m_env.setRegional({".", "M/d/yyyy", "h:mm:ss tt"});
        // The store file is created before it goes into the profile; every add in this fixture and
        // in the tests lands in it.
        ok({"store", "create", store()});
        ok({"profile", "add", store()});
        // Each reference is a kind followed by a code and a name; putting "add" in front gives a
        // command such as `add project P1 One`.
        for (const std::vector<std::string>& reference : {std::vector<std::string>{"project", "P1", "One"},
                                                          {"activity", "A1", "Design"},
                                                          {"employee", "E1", "Eve"},
                                                          {"expense-type", "KM", "Kilometres"},
                                                          {"rate", "R1", "Standard"}}) {
            std::vector<std::string> args{"add"};
            args.insert(args.end(), reference.begin(), reference.end());
            ok(args);
        }
    }

    // Always the same path inside the temporary folder, so the tests can name the store in
    // expected messages and listings.
    std::string store() const { return (m_env.dir() / "horalux.pst").string(); }

    // Records a failure without stopping the test when the exit code is not 0, and returns the
    // result so callers can check its output; `args` needs at least two elements, or `at(1)`
    // throws.
    CliResult ok(const std::vector<std::string>& args) {
        const CliResult r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << args.at(0) << " " << args.at(1) << ": " << r.error;
        return r;
    }

    // A command that must fail with `code`, saying `part`, and leave the list of `key` as it was.
    void refused(const std::vector<std::string>& args, int code, const std::string& part,
                 const std::string& key) {
        // Comparing the whole listing before and after shows that a refused command wrote nothing,
        // neither a whole row nor part of one.
        const std::string before = runCli({"list", key}).out;
        const CliResult r = runCli(args);
        // `args.back()` is the value under test in most cases, so it labels the failure.
        EXPECT_EQ(r.exitCode, code) << args.back() << ": " << r.error;
        EXPECT_TRUE(contains(r.error, part)) << args.back() << ": " << r.error;
        EXPECT_EQ(runCli({"list", key}).out, before) << args.back() << " left something behind";
    }

    // A temporary folder and registry scopes of this test only; the store and the profile live in
    // it.
    testsupport::ScopedRegistry m_env;
};

TEST_F(EntryTest, AStartTimeIsHoursAndMinutesWithinADay) {
    // Separators other than a colon, no separator, hours or minutes out of range, 24:00, seconds
    // and a sign are all refused with exit code 2, and the message quotes the value as typed.
    for (const char* start : {"9.30", "930", "25:99", "24:00", "9h30", "xyz", "9:30:15", "-1:00"}) {
        refused({"add", "time", "--date", "2026-03-02", "--start", start}, 2,
                "--start: \"" + std::string(start) + "\" is not a time of day; write hours:minutes",
                "TimeEntries");
    }
    // A one-digit minute is taken and listed as "9:05"; 23:59 is the last minute accepted.
    ok({"add", "time", "--date", "2026-03-02", "--start", "9:5", "--duration", "30"});
    ok({"add", "time", "--date", "2026-03-03", "--start", "23:59", "--duration", "30"});
    EXPECT_EQ(ok({"list", "TimeEntries"}).out,
              "2026-03-02\t9:05\t30\t\t\t\t0\t\n2026-03-03\t23:59\t30\t\t\t\t0\t\n");
    // The setting the start time comes from when none is given is held to the same rule, and named.
    ok({"settings", "set", "Default_StartTime", "8.30"});
    // No --start is given, so the start comes from the setting; "8.30" there is refused with the
    // same exit code, and the message names the setting instead of an option.
    refused({"add", "time", "--date", "2026-03-04"}, 2,
            "the Default_StartTime setting: \"8.30\" is not a time", "TimeEntries");
}

TEST_F(EntryTest, ACommaBeforeThreeDigitsIsRefusedAsAnAmountOrACount) {
    // Each case gives the command, the list that must stay unchanged and the text the error must
    // contain.
    const struct {
        std::vector<std::string> args;
        const char* key;
        const char* message;
    } cases[] = {
        {{"add", "expense", "--date", "2026-03-02", "--line", "KM:5,000"},
         "Expenses",
         "--line amount: \"5,000\" may hold a thousands separator; write 5000, or 5,00 for a decimal "
         "number."},
        {{"add", "expense", "--date", "2026-03-02", "--line", "KM:12:1,250"},
         "Expenses",
         "--line count: \"1,250\" may hold a thousands separator; write 1250, or 1,25 for a decimal number."},
        {{"add", "rate-amount", "--rate", "R1", "--begin", "2026-01-01", "--amount", "1,250"},
         "RatesData",
         "--amount: \"1,250\" may hold a thousands separator; write 1250, or 1,25 for a decimal number."},
        {{"add", "expense-amount", "--type", "KM", "--begin", "2026-01-01", "--amount", "5,000"},
         "ExpenseTypesData",
         "write 5000, or 5,00"},
    };
    // The amount and the count of an expense line and the amount of a rate or an expense type all
    // get the same check.
    for (const auto& c : cases) {
        refused(c.args, 2, c.message, c.key);
    }
    // "5,00" and "1,5" do not have three digits after the comma, so they are taken as decimal
    // numbers and listed as 5 and 1.5.
    ok({"add", "expense", "--date", "2026-03-02", "--line", "KM:5,00:1,5"});
    // The same amount without the comma is accepted.
    ok({"add", "rate-amount", "--rate", "R1", "--begin", "2026-01-01", "--amount", "5000"});
    EXPECT_EQ(ok({"list", "Expenses"}).out, "2026-03-02\t\t\tKM:5:1.5:0:\n");
    EXPECT_EQ(ok({"list", "RatesData"}).out, "2026-01-01\tR1\t\t\t5000\n");
}

TEST_F(EntryTest, DatesBefore1900AreRefusedAtEntry) {
    const struct {
        std::vector<std::string> args;
        const char* key;
    } cases[] = {
        {{"add", "time", "--date", "1899-12-31", "--start", "9:00"}, "TimeEntries"},
        {{"add", "expense", "--date", "1066-10-14", "--line", "KM:5"}, "Expenses"},
        {{"add", "rate-amount", "--rate", "R1", "--begin", "1899-12-31", "--amount", "50"}, "RatesData"},
        {{"add", "expense-amount", "--type", "KM", "--begin", "0001-01-01", "--amount", "1"},
         "ExpenseTypesData"},
    };
    for (const auto& c : cases) {
        // Every kind of dated entry gets the same message and exit code 2, for a date just before
        // the limit as well as one far before it.
        refused(c.args, 2, "A date cannot be before 1900-01-01.", c.key);
    }
    // 1900-01-01 itself is the first day accepted.
    ok({"add", "time", "--date", "1900-01-01", "--start", "9:00"});
    EXPECT_TRUE(contains(ok({"list", "TimeEntries"}).out, "1900-01-01\t9:00\t"));
}

TEST_F(EntryTest, CodesAreTakenWithoutTheBlanksAroundThem) {
    // " p1 " is refused as a duplicate too, so codes are compared without their blanks and without
    // regard to case; a duplicate gives exit code 1, not the 2 of a badly typed value.
    for (const char* code : {" P1", "P1 ", " p1 "}) {
        refused({"add", "project", code, "Again"}, 1, "is already in the list of projects.", "Projects");
    }
    // The code and the rate it names are stored without their blanks, as "P2" and "R1" in the
    // listing below.
    ok({"add", "project", " P2 ", "Two", "--rate", " R1"});
    // References to project, activity and employee with blanks around them still find P2, A1 and
    // E1.
    ok({"add", "time", "--date", "2026-03-02", "--start", "9:00", "--project", " P2", "--activity", "A1 ",
        "--employee", " E1 "});
    EXPECT_EQ(ok({"list", "Projects"}).out, "P1\tOne\tActive\t\nP2\tTwo\tActive\tR1\n");
    EXPECT_EQ(ok({"list", "TimeEntries"}).out, "2026-03-02\t9:00\t0\tP2\tA1\tE1\t0\t\n");
}

// The profile's first store cannot be opened: the folder a new entry goes into may be in it, so nothing is
// added to the next store in its place; the message says how to go on, and after that the entry goes in.
TEST_F(EntryTest, AnUnopenedStoreThatMayHoldTheFolderStopsAdding) {
    // The second store comes after the first in the profile, so the first is still the one
    // searched first.
    const fs::path second = m_env.dir() / "second.pst";
    ok({"store", "create", second.string()});
    ok({"profile", "add", second.string()});
    // Overwriting the first store with text leaves a file that cannot be opened while it stays
    // first in the profile.
    std::ofstream(store(), std::ios::trunc) << "damaged beyond repair";
    // The same add is run twice: refused while the damaged store is in the profile, and taken once
    // it is removed.
    const std::vector<std::string> add{"add", "time", "--date", "2026-03-02", "--start", "9:00", "--force"};
    const CliResult refusedAdd = runCli(add);
    EXPECT_EQ(refusedAdd.exitCode, 1) << refusedAdd.error;
    // The error names the list, the folder path inside the store and the store's file.
    EXPECT_TRUE(
        contains(refusedAdd.error, "cannot add to TimeEntries (\\Horalux\\1. Time Entries): " + store()))
        << refusedAdd.error;
    EXPECT_TRUE(contains(refusedAdd.error, "not a Horalux personal folders file")) << refusedAdd.error;
    EXPECT_TRUE(contains(refusedAdd.error, "horalux profile remove " + store())) << refusedAdd.error;
    // With the damaged store still listed, the listing is empty: the entry did not go into the
    // second store instead.
    EXPECT_EQ(runCli({"list", "TimeEntries"}).out, "") << "nothing went into the second store";

    // Removing the store prints the store's path, and a second removal of it fails with exit code
    // 1.
    EXPECT_EQ(ok({"profile", "remove", store()}).out, "removed " + store() + " from the profile\n");
    const CliResult again = runCli({"profile", "remove", store()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(contains(again.error, store() + " is not in the profile")) << again.error;
    EXPECT_EQ(ok({"profile", "list"}).out, second.string() + "\tHoralux\n");
    // The size is unchanged: removing a store from the profile only edits the profile, not the
    // file.
    EXPECT_EQ(fs::file_size(store()), std::string("damaged beyond repair").size())
        << "the file is left alone";
    // Now the second store is the only one, and the entry goes into it.
    ok(add);
    EXPECT_EQ(ok({"list", "TimeEntries"}).out, "2026-03-02\t9:00\t0\t\t\t\t0\t\n");
}

// A store that cannot be opened after the one that holds the folder cannot have been the one meant.
TEST_F(EntryTest, AnUnopenedStoreListedAfterTheFolderDoesNotStopAdding) {
    const fs::path later = m_env.dir() / "later.pst";
    ok({"store", "create", later.string()});
    ok({"profile", "add", later.string()});
    // Deleting the file after it went into the profile leaves the profile naming a store that
    // cannot be opened, behind the first one.
    fs::remove(later);
    // Run without `ok` so the exit code is checked here, with the error text in the failure
    // message.
    const CliResult added = runCli({"add", "time", "--date", "2026-03-02", "--start", "9:00"});
    EXPECT_EQ(added.exitCode, 0) << added.error;
    EXPECT_EQ(ok({"list", "TimeEntries"}).out, "2026-03-02\t9:00\t0\t\t\t\t0\t\n");
}

TEST_F(EntryTest, ProgramsAddingStoresAtOnceKeepEveryOne) {
    std::vector<std::string> stores;
    // The six store files are made in this process before any profile is changed.
    for (int i = 0; i < 6; ++i) {
        stores.push_back((m_env.dir() / ("s" + std::to_string(i) + ".pst")).string());
        ok({"store", "create", stores.back()});
    }
    std::vector<std::unique_ptr<testsupport::Process>> running;
    for (const std::string& file : stores) {
        // All six programs are started before any is waited for, so their changes to the profile
        // can overlap.
        running.push_back(std::make_unique<testsupport::Process>(
            std::vector<std::string>{testsupport::kHoraluxBinary, "profile", "add", file}));
    }
    for (auto& process : running) {
        const testsupport::ProcessResult r = process->finish();
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    // The first store from SetUp and each of the six must all still be in the profile; a change
    // made over another's would drop one.
    const std::string listed = ok({"profile", "list"}).out;
    EXPECT_TRUE(contains(listed, store() + "\tHoralux\n")) << listed;
    for (const std::string& file : stores) {
        EXPECT_TRUE(contains(listed, file + "\tHoralux\n")) << file << " lost:\n" << listed;
    }
}

}  // namespace
}  // namespace horalux::cli
