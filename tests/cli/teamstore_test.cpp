// The team store from the command line, against a private PostgreSQL server: made and put in the profile
// by its address, written to, copied from and into files, and shared out by role, with the server's
// refusals shown as they come.
#include "platform/store/pgconnection.h"
#include "tests/support/pgcluster.h"
#include "tests/support/process.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace horalux::cli {
namespace {

using testsupport::contains;
using testsupport::ProcessResult;

ProcessResult horalux(std::vector<std::string> args) {
    return testsupport::runHoralux(std::move(args));
}

// One server for the whole program; each test gets a database of its own.
testsupport::PgCluster& cluster() {
    static testsupport::PgCluster server;
    return server;
}

class CliTeamStore : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!cluster().available()) {
            GTEST_SKIP() << cluster().whyUnavailable();
        }
        m_env.setRegional({".", "M/d/yyyy", "h:mm:ss tt"});
        static int databases = 0;
        m_database = "cli" + std::to_string(++databases);
        store::pg::PgConnection server(cluster().address());
        server.script("CREATE DATABASE " + server.quoteIdentifier(m_database));
    }

    std::string address(std::string_view role = "postgres") const {
        return cluster().address(m_database, role);
    }
    std::string path(const char* name) const { return (m_env.dir() / name).lexically_normal().string(); }

    // A login role of the server, named apart from other tests' roles (roles belong to the whole server).
    std::string makeRole(const std::string& name) const {
        const std::string role = m_database + "_" + name;
        store::pg::PgConnection server(cluster().address());
        server.script("CREATE ROLE " + server.quoteIdentifier(role) + " LOGIN");
        return role;
    }

    ProcessResult ok(const std::vector<std::string>& args) {
        const ProcessResult r = horalux(args);
        EXPECT_EQ(r.exitCode, 0) << args.at(0) << " " << args.at(1) << ": " << r.err;
        return r;
    }

    // The profile's only store becomes `location`.
    void useOnly(const std::string& location) {
        const ProcessResult listed = horalux({"profile", "list"});
        for (std::size_t begin = 0; begin < listed.out.size();) {
            const std::size_t end = listed.out.find('\n', begin);
            ok({"profile", "remove", listed.out.substr(begin, listed.out.find('\t', begin) - begin)});
            begin = end + 1;
        }
        ok({"profile", "add", location});
    }

    std::string lists() {
        std::string all;
        for (const char* key : {"Projects", "Employees", "TimeEntries"}) {
            all += ok({"list", key}).out;
        }
        return all;
    }

    testsupport::ScopedRegistry m_env;
    std::string m_database;
};

TEST_F(CliTeamStore, IsMadeAddedWrittenAndCopiedToAndFromFiles) {
    EXPECT_EQ(ok({"store", "create", address()}).out, "created " + address() + "\n");
    const ProcessResult again = horalux({"store", "create", address()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(contains(again.err, "already holds a store")) << again.err;
    ok({"profile", "add", address()});
    ok({"profile", "add", address()});
    EXPECT_EQ(ok({"profile", "list"}).out, address() + "\tHoralux\n") << "listed once, as typed";
    ok({"add", "project", "P1", "Shared"});
    ok({"add", "employee", "E1", "Eve"});
    ok({"add", "time", "--date", "2026-03-02", "--start", "9:00", "--duration", "45", "--project", "P1",
        "--employee", "E1", "--purpose", "Kick-off"});
    EXPECT_EQ(ok({"list", "TimeEntries"}).out, "2026-03-02\t9:00\t45\tP1\t\tE1\t0\tKick-off\n");

    // A personal store moves in: its items join the team store's, and a second run adds nothing.
    ok({"store", "create", path("personal.pst")});
    useOnly(path("personal.pst"));
    ok({"add", "project", "P2", "Mine"});
    ok({"add", "employee", "E1", "Eve"});
    ok({"add", "time", "--date", "2026-03-03", "--start", "10:00", "--duration", "30", "--project", "P2",
        "--employee", "E1"});
    const ProcessResult moved = ok({"store", "copy", path("personal.pst"), address()});
    EXPECT_TRUE(moved.out.ends_with("copied 2 items, 1 already there\n")) << moved.out;
    EXPECT_TRUE(ok({"store", "copy", path("personal.pst"), address()})
                    .out.ends_with("copied 0 items, 3 already there\n"));
    useOnly(address());
    EXPECT_EQ(ok({"list", "Projects"}).out, "P1\tShared\tActive\t\nP2\tMine\tActive\t\n");
    const std::string team = lists();

    // A snapshot taken home reads as the team store did.
    ok({"store", "create", path("snapshot.pst")});
    const ProcessResult snapshot = ok({"store", "copy", address(), path("snapshot.pst")});
    EXPECT_TRUE(snapshot.out.ends_with("copied 5 items, 0 already there\n")) << snapshot.out;
    useOnly(path("snapshot.pst"));
    EXPECT_EQ(lists(), team);
}

TEST_F(CliTeamStore, AGrantedRoleWritesOnlyItsEmployeesEntries) {
    ok({"store", "create", address()});
    ok({"profile", "add", address()});
    ok({"add", "employee", "E1", "Eve"});
    ok({"add", "employee", "E2", "Bob"});
    ok({"add", "project", "P1", "Shared"});
    ok({"add", "time", "--date", "2026-03-02", "--start", "9:00", "--duration", "60", "--project", "P1",
        "--employee", "E2", "--purpose", "Bob's"});
    const std::string eve = makeRole("eve");
    const std::string rita = makeRole("rita");
    EXPECT_EQ(ok({"store", "grant", address(), eve, "--employee", "E1"}).out,
              "granted " + eve + " the entries of employee E1\n");
    EXPECT_EQ(ok({"store", "grant", address(), rita, "--reporter"}).out,
              "granted " + rita + " reading everything\n");

    struct Refused {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    for (const Refused& c : {
             Refused{
                 {"store", "grant", address(), "nobody", "--employee", "E1"}, 1, "there is no database role"},
             Refused{
                 {"store", "grant", address(), eve, "--employee", "E9"}, 1, "there is no employee \"E9\""},
             Refused{{"store", "grant", address(), eve}, 2, "either --employee CODE or --reporter"},
             Refused{{"store", "grant", address(), eve, "--employee", "E1", "--reporter"}, 2, "excludes"},
             Refused{{"store", "grant", path("personal.pst"), eve, "--reporter"},
                     2,
                     "not a team store's address"},
         }) {
        const ProcessResult r = horalux(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.at(3) << ": " << r.err;
        EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    }

    useOnly(address(eve));
    ok({"add", "time", "--date", "2026-03-03", "--start", "9:00", "--duration", "30", "--project", "P1",
        "--employee", "E1", "--purpose", "Eve's"});
    const ProcessResult forBob = horalux({"add", "time", "--date", "2026-03-03", "--start", "10:00",
                                          "--duration", "30", "--project", "P1", "--employee", "E2"});
    EXPECT_EQ(forBob.exitCode, 1);
    EXPECT_TRUE(contains(forBob.err, "you are not allowed to change this time entry")) << forBob.err;
    EXPECT_EQ(ok({"list", "TimeEntries"}).out, "2026-03-03\t9:00\t30\tP1\t\tE1\t0\tEve's\n")
        << "only Eve's own entries";

    // A copy that the server refuses halfway leaves nothing behind, not even the entries it could write.
    ok({"store", "create", path("personal.pst")});
    useOnly(path("personal.pst"));
    ok({"add", "employee", "E1", "Eve"});
    ok({"add", "employee", "E2", "Bob"});
    ok({"add", "project", "P1", "Shared"});
    ok({"add", "time", "--date", "2026-03-04", "--start", "9:00", "--duration", "15", "--project", "P1",
        "--employee", "E1"});
    ok({"add", "time", "--date", "2026-03-04", "--start", "9:30", "--duration", "15", "--project", "P1",
        "--employee", "E2"});
    const ProcessResult halfway = horalux({"store", "copy", path("personal.pst"), address(eve)});
    EXPECT_EQ(halfway.exitCode, 1) << halfway.out;
    EXPECT_TRUE(contains(halfway.err, "you are not allowed to change this time entry")) << halfway.err;
    EXPECT_EQ(halfway.out, "");

    useOnly(address(rita));
    EXPECT_EQ(ok({"list", "TimeEntries"}).out,
              "2026-03-02\t9:00\t60\tP1\t\tE2\t0\tBob's\n2026-03-03\t9:00\t30\tP1\t\tE1\t0\tEve's\n");
    const ProcessResult reporterWrites = horalux({"add", "project", "P2", "Not hers"});
    EXPECT_EQ(reporterWrites.exitCode, 1);
    EXPECT_TRUE(contains(reporterWrites.err, "you are not allowed to change")) << reporterWrites.err;
}

}  // namespace
}  // namespace horalux::cli
