// Moving a store's items with the command line, and team store addresses in the profile without a server:
// store copy between files (what it prints, a second run, missing files), and the profile's handling of
// addresses (kept as typed, refused with a password, taken out again).
#include "hosts/headless/registryprofile.h"
#include "tests/support/process.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace horalux::cli {
namespace {

namespace fs = std::filesystem;
using testsupport::contains;
using testsupport::ProcessResult;

ProcessResult horalux(std::vector<std::string> args) {
    return testsupport::runHoralux(std::move(args));
}

class CliStoreCopy : public ::testing::Test {
  protected:
    void SetUp() override {
        m_env.setRegional({".", "M/d/yyyy", "h:mm:ss tt"});
        ok({"store", "create", path("a.pst")});
        ok({"profile", "add", path("a.pst")});
    }

    std::string path(const char* name) const { return (m_env.dir() / name).lexically_normal().string(); }

    ProcessResult ok(const std::vector<std::string>& args) {
        const ProcessResult r = horalux(args);
        EXPECT_EQ(r.exitCode, 0) << args.at(0) << " " << args.at(1) << ": " << r.err;
        return r;
    }

    std::string lists() {
        std::string all;
        for (const char* key : {"Projects", "Employees", "TimeEntries", "RatesData"}) {
            all += ok({"list", key}).out;
        }
        return all;
    }

    testsupport::ScopedRegistry m_env;
};

TEST_F(CliStoreCopy, CopiesIntoAnotherFileOnceAndSaysWhatItDid) {
    ok({"add", "project", "P1", "One"});
    ok({"add", "project", "P2", "Two"});
    ok({"add", "employee", "E1", "Eve"});
    ok({"add", "rate", "R1"});
    ok({"add", "rate-amount", "--rate", "R1", "--begin", "2026-01-01", "--amount", "95.5"});
    ok({"add", "time", "--date", "2026-03-02", "--start", "9:00", "--duration", "45", "--project", "P1",
        "--employee", "E1", "--billable", "--purpose", "Draft"});
    const std::string before = lists();
    ok({"store", "create", path("b.pst")});

    EXPECT_EQ(ok({"store", "copy", path("a.pst"), path("b.pst")}).out,
              "\\Horalux\\1. Time Entries\t1 copied\t0 already there\n"
              "\\Horalux\\1. Time Entries\\Employees\t1 copied\t0 already there\n"
              "\\Horalux\\1. Time Entries\\Projects\t2 copied\t0 already there\n"
              "\\Horalux\\1. Time Entries\\Rates\t1 copied\t0 already there\n"
              "\\Horalux\\1. Time Entries\\Rates Data\t1 copied\t0 already there\n"
              "copied 6 items, 0 already there\n");
    const ProcessResult again = ok({"store", "copy", path("a.pst"), path("b.pst")});
    EXPECT_TRUE(contains(again.out, "\\Horalux\\1. Time Entries\\Projects\t0 copied\t2 already there\n"))
        << again.out;
    EXPECT_TRUE(again.out.ends_with("copied 0 items, 6 already there\n")) << again.out;

    // The copy reads as the original did once it is the profile's store.
    ok({"profile", "remove", path("a.pst")});
    ok({"profile", "add", path("b.pst")});
    EXPECT_EQ(lists(), before);
}

TEST_F(CliStoreCopy, AMissingFileIsAnErrorAndIsNotCreated) {
    ok({"store", "create", path("b.pst")});
    struct Case {
        std::string from;
        std::string to;
        std::string missing;
    };
    for (const Case& c : {Case{path("gone.pst"), path("b.pst"), path("gone.pst")},
                          Case{path("a.pst"), path("gone.pst"), path("gone.pst")}}) {
        const ProcessResult r = horalux({"store", "copy", c.from, c.to});
        EXPECT_EQ(r.exitCode, 1) << c.from << " -> " << c.to;
        EXPECT_TRUE(contains(r.err, c.missing)) << r.err;
        EXPECT_FALSE(fs::exists(c.missing));
    }
    // An address is checked before anything is reached, so no server is needed to refuse this one.
    const ProcessResult withPassword =
        horalux({"store", "copy", path("a.pst"), "postgresql://eve:s3cr3t@db.example/horalux"});
    EXPECT_EQ(withPassword.exitCode, 1);
    EXPECT_TRUE(contains(withPassword.err, "holds a password")) << withPassword.err;
    EXPECT_FALSE(contains(withPassword.err, "s3cr3t")) << withPassword.err;
    const ProcessResult itself = horalux({"store", "copy", path("a.pst"), path("a.pst")});
    EXPECT_EQ(itself.exitCode, 1);
    EXPECT_TRUE(contains(itself.err, "cannot be copied into itself")) << itself.err;
}

TEST_F(CliStoreCopy, TheProfileKeepsAnAddressAsTypedAndTakesItOutAgain) {
    // No server answers here, so the address is listed the way another program of the user would have
    // listed it; the profile commands must treat it as an address, never as a file name.
    const std::string address = "postgresql:///horalux?host=" + path("no-server");
    desktop::RegistryProfileStorage().save({path("a.pst"), address});
    const ProcessResult listed = horalux({"profile", "list"});
    EXPECT_EQ(listed.exitCode, 3);
    EXPECT_EQ(listed.out, path("a.pst") + "\tHoralux\n" + address + "\t(skipped)\n");
    EXPECT_EQ(ok({"profile", "remove", address}).out, "removed " + address + " from the profile\n");
    EXPECT_EQ(ok({"profile", "list"}).out, path("a.pst") + "\tHoralux\n");
    const ProcessResult again = horalux({"profile", "remove", address});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "horalux: " + address + " is not in the profile\n");

    // One with a password, written into the settings by hand, is taken out without being repeated.
    const std::string withPassword = "postgresql://eve:s3cr3t@db.example/horalux";
    desktop::RegistryProfileStorage().save({withPassword, path("a.pst")});
    EXPECT_EQ(ok({"profile", "remove", path("a.pst")}).out,
              "removed " + path("a.pst") + " from the profile\n");
    EXPECT_EQ(ok({"profile", "remove", withPassword}).out, "removed the address from the profile\n");
    EXPECT_TRUE(desktop::RegistryProfileStorage().load().empty());
}

TEST_F(CliStoreCopy, AnAddressWithAPasswordIsRefusedWithWhereToPutIt) {
    for (const char* address :
         {"postgresql://eve:s3cr3t@db.example/horalux", "postgres://eve:s3cr3t@/horalux",
          "postgresql://db.example/horalux?password=s3cr3t",
          "postgresql:///horalux?service=team&password=s3cr3t"}) {
        for (const char* command : {"add", "remove"}) {
            const ProcessResult r = horalux({"profile", command, address});
            EXPECT_EQ(r.exitCode, 1) << command << " " << address;
            EXPECT_TRUE(contains(r.err, "holds a password")) << r.err;
            EXPECT_TRUE(contains(r.err, "~/.pgpass")) << r.err;
            EXPECT_FALSE(contains(r.err, "s3cr3t")) << "the message shows the password: " << r.err;
        }
    }
    const ProcessResult unreadable = horalux({"profile", "add", "postgresql://db.example/horalux?sslmode"});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(contains(unreadable.err, "cannot be read")) << unreadable.err;
    EXPECT_EQ(ok({"profile", "list"}).out, path("a.pst") + "\tHoralux\n");
}

}  // namespace
}  // namespace horalux::cli
