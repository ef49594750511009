// The store commands as scripts see them: a blank store in the profile, reference items, dated amounts,
// entries with the user's defaults, listing, amounts, refused codes and files, and concurrent writers.
#include "addin/settings/settingsstore.h"
#include "tests/support/hostfixture.h"
#include "tests/support/process.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace horalux::cli {
namespace {

namespace fs = std::filesystem;
using testsupport::ProcessResult;

// The path of the horalux program under test, used to start processes directly so they run at the
// same time.
const std::string& kBinary = testsupport::kHoraluxBinary;

// Runs one horalux command and returns its exit code, output and error text for the tests to
// compare.
ProcessResult horalux(std::vector<std::string> args) {
    return testsupport::runHoralux(std::move(args));
}

using testsupport::contains;

// Each test gets its own temporary registry environment, holding a store that has been created and
// added to the profile.
class CliStore : public ::testing::Test {
  protected:
    void SetUp() override {
        // The regional settings are set first, so the setup commands already see a "." separator
        // and month-first dates.
        m_env.setRegional({".", "M/d/yyyy", "h:mm:ss tt"});
        // The store must exist before "profile add" can name it.
        ok({"store", "create", store()});
        ok({"profile", "add", store()});
    }

    std::string store() const { return (m_env.dir() / "horalux.pst").string(); }

    // args needs at least two elements, because the failure message uses args.at(1). The result is
    // returned so that callers can compare its output.
    ProcessResult ok(const std::vector<std::string>& args) {
        const ProcessResult r = horalux(args);
        EXPECT_EQ(r.exitCode, 0) << args.at(0) << " " << args.at(1) << ": " << r.err;
        return r;
    }

    // Runs a command that must fail with `code`, naming `part` in its message, and leave `key` as it was.
    void refused(const std::vector<std::string>& args, int code, const std::string& part,
                 const std::string& key) {
        // The listing is taken before and after the command, which shows that a refused command
        // wrote nothing to that folder.
        const std::string before = horalux({"list", key}).out;
        const ProcessResult r = horalux(args);
        EXPECT_EQ(r.exitCode, code) << args.at(1) << ": " << r.err;
        EXPECT_TRUE(contains(r.err, part)) << r.err;
        EXPECT_EQ(horalux({"list", key}).out, before) << args.at(1) << " left something behind";
    }

    // Owns the temporary folder and the registry scopes for the fixture's lifetime; store() builds
    // its path from them.
    testsupport::ScopedRegistry m_env;
};

// An unknown rate is refused with exit 1 unless --force is given. Codes are compared without case,
// so "p1" duplicates P1. A folder key must match exactly: "projects" is a usage error with exit 2.
// A rate added without a name lists its code as the name ("R2\tR2").
TEST_F(CliStore, ReferenceListsRefuseUnknownAndDuplicateCodes) {
    ok({"add", "rate", "R1", "Standard"});
    ok({"add", "project", "P1", "Project One", "--rate", "R1"});
    refused({"add", "project", "P2", "Two", "--rate", "R9"}, 1, "\"R9\" is not in the list of rates.",
            "Projects");
    ok({"add", "project", "P2", "Two", "--rate", "R9", "--force"});
    refused({"add", "project", "p1", "Again"}, 1, "already in the list", "Projects");
    ok({"add", "activity", "A1", "Design", "--inactive"});
    ok({"add", "employee", "E1", "Eve"});
    ok({"add", "expense-type", "KM", "Kilometres"});
    ok({"add", "rate", "R2"});
    EXPECT_EQ(ok({"list", "Projects"}).out, "P1\tProject One\tActive\tR1\nP2\tTwo\tActive\tR9\n");
    EXPECT_EQ(ok({"list", "Activities"}).out, "A1\tDesign\tInactive\n");
    EXPECT_EQ(ok({"list", "Rates"}).out, "R1\tStandard\nR2\tR2\n");
    EXPECT_EQ(ok({"list", "ExpenseTypes"}).out, "KM\tKilometres\tActive\n");
    refused({"list", "projects"}, 2, "not a folder key", "Projects");
}

// Project, duration and start time come from the user's settings when they are not given:
// Default_Duration "1,5h" becomes 90 minutes, and Default_StartTime "09:30" lists as "9:30".
TEST_F(CliStore, TimeEntriesTakeTheUsersDefaultsThroughTheFormServices) {
    ok({"add", "project", "P1", "One"});
    ok({"add", "activity", "A1", "Design"});
    ok({"add", "employee", "E1", "Eve"});
    ok({"settings", "set", "Default_Project", "P1"});
    ok({"settings", "set", "Default_Duration", "1,5h"});
    ok({"settings", "set", "Default_StartTime", "09:30"});
    ok({"add", "time", "--date", "2026-03-02", "--activity", "A1", "--employee", "E1", "--billable",
        "--purpose", "Draft"});
    ok({"add", "time", "--date", "2026-03-01", "--start", "9:5", "--duration", "45", "--employee", "E1"});
    refused({"add", "time", "--date", "2026-03-03", "--project", "NOPE"}, 1, "\"NOPE\" is not in the list",
            "TimeEntries");
    refused({"add", "time", "--date", "2026-02-30"}, 2, "YYYY-MM-DD", "TimeEntries");
    // Columns are date, start, minutes, project, activity, employee, billable (0 or 1) and
    // purpose. The 2026-03-01 entry lists first although it was added second, so the list is in
    // date order.
    EXPECT_EQ(ok({"list", "TimeEntries"}).out,
              "2026-03-01\t9:05\t45\tP1\t\tE1\t0\t\n"
              "2026-03-02\t9:30\t90\tP1\tA1\tE1\t1\tDraft\n");
    // --from and --to are both inclusive: a single-day range still returns that day's entry.
    EXPECT_EQ(ok({"list", "TimeEntries", "--from", "2026-03-02", "--to", "2026-03-02"}).out,
              "2026-03-02\t9:30\t90\tP1\tA1\tE1\t1\tDraft\n");
    EXPECT_EQ(ok({"list", "TimeEntries", "--to", "2026-03-01"}).out, "2026-03-01\t9:05\t45\tP1\t\tE1\t0\t\n");
}

// Each unreadable duration must give exit 2 and the form's message, and leave the time entries
// unchanged.
TEST_F(CliStore, DurationsThatCannotBeReadExactlyAreRefused) {
    ok({"add", "project", "P1", "One"});
    ok({"settings", "set", "Default_Project", "P1"});
    // Each was once stored, as 0, 1, -60 or a wrapped number of minutes.
    for (const char* typed : {"abc", "99999999h", "1:30", "1w", "-1h", "2h 30m", "2H"}) {
        refused({"add", "time", "--date", "2026-03-02", std::string("--duration=") + typed}, 2,
                "is not a duration; expected minutes or a number", "TimeEntries");
    }
    // Read, but longer than a duration can be, as on the entry form.
    refused({"add", "time", "--date", "2026-03-02", "--duration=600h"}, 2,
            "A duration cannot be longer than 32767 minutes.", "TimeEntries");
    // The bad default is stored without a check; the refusal only comes when an entry uses it, and
    // then it names the setting.
    ok({"settings", "set", "Default_Duration", "1w"});
    refused({"add", "time", "--date", "2026-03-02"}, 2, "the Default_Duration setting", "TimeEntries");
    // These read as 90, 720 (half of 1440), 30 and 45 minutes.
    for (const char* typed : {"1,5h", "0.5 days", "30 min", " 45 "}) {
        ok({"add", "time", "--date", "2026-03-02", "--start", "9:00", "--duration", typed});
    }
    const std::string listed = ok({"list", "TimeEntries"}).out;
    // The tabs around each number keep "90" from matching inside a date or in "900".
    for (const char* minutes : {"\t90\t", "\t720\t", "\t30\t", "\t45\t"}) {
        EXPECT_TRUE(contains(listed, minutes)) << minutes << " in " << listed;
    }
}

// Each bad amount is tried both as an expense line and as a dated amount, and both must give the
// same message. The parts starting "he amount" match the text whether the message begins "The" or
// "the".
TEST_F(CliStore, AmountsThatAreNoMoneyAreRefused) {
    ok({"add", "expense-type", "KM", "Kilometres"});
    struct Case {
        const char* typed;
        const char* message;  // as the forms say it, for a line and for a dated amount
    };
    for (const Case& c :
         {Case{"NaN", "is not a number"}, Case{"inf", "is not a number"}, Case{"1e308", "is not a number"},
          Case{"1e3", "is not a number"}, Case{"1,000.50", "is not a number"},
          Case{"0x10", "is not a number"}, Case{"-5", "he amount cannot be negative."},
          Case{"1000000000001", "he amount cannot be more than 1,000,000,000,000."}}) {
        refused({"add", "expense", "--date", "2026-03-02", "--line", std::string("KM:") + c.typed}, 2,
                c.message, "Expenses");
        refused({"add", "expense-amount", "--type", "KM", "--begin", "2026-01-01",
                 std::string("--amount=") + c.typed},
                2, c.message, "ExpenseTypesData");
    }
    // The third field of a line is the count.
    refused({"add", "expense", "--date", "2026-03-02", "--line", "KM:1:-2"}, 2,
            "Line 1: the count cannot be negative.", "Expenses");
}

// Amounts above 32767 are returned in full. The amount beginning 2026-02-01 replaces the one from
// 2026-01-01 for a lookup on 2026-03-15.
TEST_F(CliStore, AnAmountAboveAnIntegerIsLookedUpWhole) {
    // 40000 once ended in "overflow ... does not fit an Integer".
    ok({"add", "expense-type", "KM", "Kilometres"});
    ok({"add", "expense-amount", "--type", "KM", "--begin", "2026-01-01", "--amount", "40000"});
    EXPECT_EQ(ok({"amount", "--date", "2026-03-15", "--type", "KM"}).out, "40000\n");
    ok({"add", "expense-amount", "--type", "KM", "--begin", "2026-02-01", "--amount", "5000000"});
    EXPECT_EQ(ok({"amount", "--date", "2026-03-15", "--type", "KM"}).out, "5000000\n");
}

TEST_F(CliStore, ListKeepsEachItemOnOneLine) {
    ok({"add", "project", "P1", "Tab\there\nnext line\\back"});
    // Tab, newline and backslash are written as \t, \n and \\, so each item stays on one line; the
    // empty rate column gives the trailing tab.
    EXPECT_EQ(ok({"list", "Projects"}).out, "P1\tTab\\there\\nnext line\\\\back\tActive\t\n");
}

TEST_F(CliStore, ExpensesKeepTheirLinesAndRefuseBadOnes) {
    ok({"add", "expense-type", "KM", "Kilometres"});
    ok({"add", "expense-type", "HOTEL", "Hotel"});
    // A line has the form TYPE:amount:count:billable:purpose, and the purpose keeps any colons
    // after the fourth field. "HOTEL:80" lists with count 1, not billable, and an empty purpose.
    ok({"add", "expense", "--date", "2026-03-02", "--line", "KM:12,5:2:billable:to the client: twice",
        "--line", "HOTEL:80"});
    EXPECT_EQ(ok({"list", "Expenses"}).out,
              "2026-03-02\t\t\tKM:12.5:2:1:to the client: twice\tHOTEL:80:1:0:\n");
    // Eleven lines, one more than the ten an expense may have.
    std::vector<std::string> eleven = {"add", "expense", "--date", "2026-03-02"};
    for (int i = 0; i < 11; ++i) {
        eleven.insert(eleven.end(), {"--line", "KM:1"});
    }
    refused(eleven, 2, "one to ten", "Expenses");
    // An unknown expense type gives exit 1 and names the type.
    refused({"add", "expense", "--date", "2026-03-02", "--line", "KM:1", "--line", "TAXI:2"}, 1, "\"TAXI\"",
            "Expenses");
    refused({"add", "expense", "--date", "2026-03-02", "--line", "KM:x"}, 2, "not a number", "Expenses");
    refused({"add", "expense", "--date", "2026-03-02", "--line", "KM:1:1:maybe"}, 2, "billable", "Expenses");
}

// On 2026-03-15 both amounts are in force, and the general one that began later (2026-03-01) wins
// over the project's, giving 30. On 2026-02-15 only the project's amount is in force, giving 40.
// Before any begin date the answer is 0. The list is ordered by begin date.
TEST_F(CliStore, AmountIsTheLatestAndMostSpecificInForce) {
    ok({"add", "expense-type", "KM", "Kilometres"});
    ok({"add", "project", "P1", "One"});
    ok({"add", "expense-amount", "--type", "KM", "--begin", "2026-03-01", "--amount", "30"});
    ok({"add", "expense-amount", "--type", "KM", "--begin", "2026-01-01", "--amount", "40", "--project",
        "P1"});
    refused({"add", "expense-amount", "--type", "XX", "--begin", "2026-01-01", "--amount", "1"}, 1, "\"XX\"",
            "ExpenseTypesData");
    EXPECT_EQ(ok({"list", "ExpenseTypesData"}).out, "2026-01-01\tKM\tP1\t\t40\n2026-03-01\tKM\t\t\t30\n");
    EXPECT_EQ(ok({"amount", "--date", "2026-03-15", "--type", "KM", "--project", "P1"}).out, "30\n");
    EXPECT_EQ(ok({"amount", "--date", "2026-02-15", "--type", "KM", "--project", "P1"}).out, "40\n");
    EXPECT_EQ(ok({"amount", "--date", "2025-12-31", "--type", "KM"}).out, "0\n");
    // The same lookups with a day-first date format and a decimal comma.
    m_env.setRegional({",", "dd.MM.yyyy", "HH:mm:ss"});
    EXPECT_EQ(ok({"amount", "--date", "2026-03-15", "--type", "KM", "--project", "P1"}).out, "30\n");
    EXPECT_EQ(ok({"amount", "--date", "2026-02-15", "--type", "KM", "--project", "P1"}).out, "40\n");
    ok({"add", "rate", "R1"});
    ok({"add", "rate-amount", "--rate", "R1", "--begin", "2026-01-01", "--amount", "95,5"});
    EXPECT_EQ(ok({"list", "RatesData"}).out, "2026-01-01\tR1\t\t\t95.5\n");
}

// An amount another program stored as text lists as the number it reads as with the user's decimal
// separator, or as nothing: the answer the explorer and the reports give for the same item.
TEST_F(CliStore, AmountsStoredAsTextListAsTheNumberTheyReadAs) {
    // One case: the separator in force, the text written straight into the Amount field, and what
    // the list must show for it.
    struct Case {
        const char* separator;
        const char* stored;
        const char* listed;
    };
    // "12,5" reads as nothing under a "." separator. "1.234,5" has two marks, so it reads as
    // nothing even under ",".
    for (const Case& c : {Case{",", "12,5", "12.5"}, Case{".", "12,5", ""}, Case{".", "12.5", "12.5"},
                          Case{",", "1.234,5", ""}}) {
        const base::RegionalSettings regional{c.separator, "M/d/yyyy", "h:mm:ss tt"};
        m_env.setRegional(regional);
        {
            auto written = store::PersonalStore::open(store(), testsupport::regionalOptions(regional));
            auto folder =
                written->rootFolder()->Folders()->Item("1. Time Entries")->Folders()->Item("Rates Data");
            // Items are counted from 1, and deleting from the end keeps the indexes of the items
            // not yet deleted valid. Each round therefore starts with an empty folder and adds
            // exactly one item.
            for (std::int32_t i = folder->Items()->Count(); i >= 1; --i) {
                folder->Items()->Item(i)->Delete();
            }
            auto item = folder->Items()->Add("IPM.Activity.Rates Data");
            testsupport::setDate(*item, "Begin", base::makeDateTime(2026, 1, 1));
            testsupport::setText(*item, "Rate", "R1");
            testsupport::setText(*item, "Amount", c.stored);
            item->Save();
        }
        EXPECT_EQ(ok({"list", "RatesData"}).out, std::string("2026-01-01\tR1\t\t\t") + c.listed + "\n")
            << c.stored << " with " << c.separator;
    }
}

TEST_F(CliStore, FolderPathFollowsTheSettings) {
    EXPECT_EQ(ok({"folder-path", "Projects"}).out, "\\Horalux\\1. Time Entries\\Projects\n");
    // The folder key is case-sensitive here too, but an unknown key answers "no" with exit 0
    // instead of an error.
    EXPECT_EQ(ok({"folder-path", "projects"}).out, "no\n");
    ok({"settings", "set", "Path_Projects", "\\Horalux\\2. Expenses"});
    EXPECT_EQ(ok({"folder-path", "Projects"}).out, "\\Horalux\\2. Expenses\n");
    ok({"add", "project", "P1", "One"});
    // After the setting points Projects at the Expenses folder, the new project lands there and
    // lists as one expense row with empty columns.
    EXPECT_EQ(ok({"list", "Expenses"}).out, "\t\t\n") << "the project went into the folder the setting names";
}

// After the first store file is removed, "profile list" exits with 3 and marks that store as
// skipped but still lists the second one. "list" succeeds with the second store's empty list. The
// missing file is never created again.
TEST_F(CliStore, AMissingStoreIsReportedAndNeverRecreated) {
    ok({"add", "project", "P1", "One"});
    const fs::path extra = m_env.dir() / "second.pst";
    ok({"store", "create", extra.string()});
    ok({"profile", "add", extra.string()});
    fs::remove(store());
    const ProcessResult list = horalux({"profile", "list"});
    EXPECT_EQ(list.exitCode, 3);
    // Paths are compared after lexical normalisation, because that is how the program prints them.
    EXPECT_EQ(list.out, fs::path(store()).lexically_normal().string() + "\t(skipped)\n" +
                            extra.lexically_normal().string() + "\tHoralux\n");
    EXPECT_TRUE(contains(list.err, store())) << list.err;
    const ProcessResult r = horalux({"list", "Projects"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "") << "the second store's empty list";
    EXPECT_TRUE(contains(r.err, store())) << r.err;
    // Both commands open the profile the one way, so they word the skipped store alike.
    const std::string skipped =
        "horalux: skipped a store of the profile: " + fs::path(store()).lexically_normal().string() +
        ": no such personal folders file\n";
    EXPECT_EQ(list.err, skipped + "horalux: some stores of the profile cannot be opened\n");
    EXPECT_EQ(r.err, skipped);
    EXPECT_FALSE(fs::exists(store()));
}

// A file that is not a store gives exit 1 both for "profile add" and "store create". Its content
// is left untouched, and the profile keeps only the original store.
TEST_F(CliStore, FilesThatAreNotStoresAreRefusedByName) {
    const fs::path notes = m_env.dir().writeFile("notes.pst", "plain text");
    ProcessResult r = horalux({"profile", "add", notes.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(contains(r.err, notes.string())) << r.err;
    r = horalux({"store", "create", notes.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(testsupport::readFile(notes), "plain text");
    EXPECT_EQ(ok({"profile", "list"}).out, fs::path(store()).lexically_normal().string() + "\tHoralux\n");
}

TEST_F(CliStore, ConcurrentWritersLoseNothing) {
    std::vector<std::unique_ptr<testsupport::Process>> running;
    // All six processes are started before any is waited for, so their writes to the store can
    // overlap.
    for (int i = 0; i < 6; ++i) {
        running.push_back(std::make_unique<testsupport::Process>(
            std::vector<std::string>{kBinary, "add", "employee", "E" + std::to_string(i), "Employee"}));
    }
    for (auto& process : running) {
        const ProcessResult r = process->finish();
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    // All six employees must be there, listed in code order.
    EXPECT_EQ(ok({"list", "Employees"}).out,
              "E0\tEmployee\tActive\nE1\tEmployee\tActive\nE2\tEmployee\tActive\n"
              "E3\tEmployee\tActive\nE4\tEmployee\tActive\nE5\tEmployee\tActive\n");
}

}  // namespace
}  // namespace horalux::cli
