// The horalux command as scripts see it: output, exit codes and messages, with both registry scopes in a
// temporary folder.
#include "addin/settings/settingsstore.h"
#include "tests/support/process.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace horalux::cli {
namespace {

namespace fs = std::filesystem;
using testsupport::Process;
using testsupport::ProcessResult;
using testsupport::ScopedRegistry;

// The same program path, passed as the first argument when a Process is started directly.
const std::string& kBinary = testsupport::kHoraluxBinary;

// Runs one command and returns its exit code, output and error text.
ProcessResult horalux(std::vector<std::string> args) {
    return testsupport::runHoralux(std::move(args));
}

using testsupport::contains;

// One case: the arguments and the exact standard output expected.
struct OutputCase {
    std::vector<std::string> args;
    const char* out;
};

// The output is the minutes, a tab and a wording. Negative results are worded in minutes ("-1,5h"
// gives -90 minutes), and an empty text gives 0. "--" ends the options, so "-2d" and "9.5:00" are
// read as the text and not as options.
TEST(CliTextServices, PrintTheServicesResults) {
    ScopedRegistry env;
    env.setRegional({".", "M/d/yyyy", "HH:mm:ss"});
    const OutputCase cases[] = {
        {{"duration", "1,5h"}, "90\t1.5 hours\n"},
        {{"duration", "2h 30m"}, "2\t2 minutes\n"},
        {{"duration", "0.5 days"}, "720\t0.5 days\n"},
        {{"duration", "-5"}, "-5\t-5 minutes\n"},
        {{"duration", "-1,5h"}, "-90\t-90 minutes\n"},
        {{"duration", "--", "-2d"}, "-2880\t-2880 minutes\n"},
        {{"duration", ""}, "0\t0 minutes\n"},
        {{"start-time", "9:5"}, "9:05\n"},
        {{"start-time", "930"}, "0:00\n"},
        {{"start-time", "-5:-5"}, "-5:-05\n"},
        {{"start-time", "--", "9.5:00"}, "10:00\n"},
    };
    for (const OutputCase& c : cases) {
        const ProcessResult r = horalux(c.args);
        // The last argument names the failing case.
        EXPECT_EQ(r.exitCode, 0) << c.args.back() << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.args.back();
    }
}

// With a comma separator, 90 minutes is "1,5 hours" and 1080 minutes is 1080 / 1440 = "0,75 days";
// input written with "." is still read.
TEST(CliTextServices, DurationWordsFollowTheUsersDecimalSeparator) {
    ScopedRegistry env;
    env.setRegional({",", "dd.MM.yyyy", "HH:mm"});
    EXPECT_EQ(horalux({"duration", "90"}).out, "90\t1,5 hours\n");
    EXPECT_EQ(horalux({"duration", "1.5 hours"}).out, "90\t1,5 hours\n");
    EXPECT_EQ(horalux({"duration", "1080"}).out, "1080\t0,75 days\n");
}

// An absent setting prints an empty line. Names match without case, so "path_projects" finds
// Path_Projects, and the user and machine scopes are kept apart. Setting an empty value makes the
// next get print an empty line.
TEST(CliSettings, SetThenGetInEachScope) {
    ScopedRegistry env;
    EXPECT_EQ(horalux({"settings", "get", "Default_Project"}).out, "\n") << "absent: an empty line";
    ProcessResult r = horalux({"settings", "set", "Path_Projects", "\\Horalux\\1. Time Entries\\Projects"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(horalux({"settings", "get", "path_projects"}).out, "\\Horalux\\1. Time Entries\\Projects\n");
    EXPECT_EQ(horalux({"settings", "get", "--machine", "Path_Projects"}).out, "\n");

    r = horalux({"settings", "set", "--machine", "AppPath", "/opt/horalux/"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The machine value is checked in the test process as well as through the command.
    EXPECT_EQ(settings::ReadSetting(registry::Scope::Machine, "AppPath"), "/opt/horalux/");
    EXPECT_EQ(horalux({"settings", "get", "AppPath", "--machine"}).out, "/opt/horalux/\n");
    EXPECT_EQ(horalux({"settings", "set", "Default_Duration", "-5"}).exitCode, 0);
    EXPECT_EQ(horalux({"settings", "get", "Default_Duration"}).out, "-5\n");
    EXPECT_EQ(horalux({"settings", "set", "Default_Duration", ""}).exitCode, 0);
    EXPECT_EQ(horalux({"settings", "get", "Default_Duration"}).out, "\n");
}

// A read-only machine file makes storing fail. Both a non-empty and an empty value must give exit
// 1 with a message naming the setting and the file, and the earlier value must stay readable.
TEST(CliSettings, SetFailsWithAMessageWhenTheValueWasNotStored) {
    ScopedRegistry env;
    ASSERT_EQ(horalux({"settings", "set", "--machine", "AppPath", "/opt/horalux/"}).exitCode, 0);
    fs::permissions(env.machineFile(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const char* value : {"/elsewhere/", ""}) {
        const ProcessResult r = horalux({"settings", "set", "--machine", "Language", value});
        EXPECT_EQ(r.exitCode, 1) << "'" << value << "'";
        EXPECT_TRUE(contains(r.err, "could not store the machine setting \"Language\"")) << r.err;
        EXPECT_TRUE(contains(r.err, env.machineFile().string())) << r.err;
    }
    EXPECT_EQ(horalux({"settings", "get", "--machine", "AppPath"}).out, "/opt/horalux/\n");
}

// A damaged user file still lets "get" answer an empty line with exit 0, plus a warning. The next
// "set" keeps exactly one copy named "registry.json.damaged-…" with the old bytes, and after that
// no warning appears.
TEST(CliSettings, DamagedFileIsReportedAndKeptAside) {
    ScopedRegistry env;
    env.dir().writeFile("user/registry.json", "{ not json");
    ProcessResult r = horalux({"settings", "get", "User_Name"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\n");
    EXPECT_TRUE(contains(r.err, "is damaged")) << r.err;

    r = horalux({"settings", "set", "User_Name", "Ann"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "was kept as")) << r.err;
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(env.userFile().parent_path())) {
        if (contains(entry.path().filename().string(), "registry.json.damaged-")) {
            ++kept;
            EXPECT_EQ(testsupport::readFile(entry.path()), "{ not json");
        }
    }
    EXPECT_EQ(kept, 1);
    r = horalux({"settings", "get", "User_Name"});
    EXPECT_EQ(r.out, "Ann\n");
    EXPECT_EQ(r.err, "");
}

// In each round two commands run at once, each writing a different name. All 50 values must
// survive, so neither write may drop the other's.
TEST(CliSettings, ConcurrentCommandsLoseNoValue) {
    ScopedRegistry env;
    constexpr int kRounds = 25;
    for (int i = 0; i < kRounds; ++i) {
        Process a({kBinary, "settings", "set", "A" + std::to_string(i), "a"});
        Process b({kBinary, "settings", "set", "B" + std::to_string(i), "b"});
        EXPECT_EQ(a.finish().exitCode, 0);
        EXPECT_EQ(b.finish().exitCode, 0);
    }
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_EQ(settings::ReadSetting(registry::Scope::User, "A" + std::to_string(i)), "a") << i;
        EXPECT_EQ(settings::ReadSetting(registry::Scope::User, "B" + std::to_string(i)), "b") << i;
    }
}

TEST(CliUsage, HelpOnEveryCommand) {
    const std::vector<std::vector<std::string>> commands = {
        {}, {"settings"}, {"settings", "get"}, {"settings", "set"}, {"duration"}, {"start-time"}};
    // args is copied on each pass, so push_back never changes the command list.
    for (std::vector<std::string> args : commands) {
        args.push_back("--help");
        const ProcessResult r = horalux(args);
        EXPECT_EQ(r.exitCode, 0) << args.size();
        EXPECT_TRUE(contains(r.out, "Usage:")) << r.out;
    }
}

struct UsageErrorCase {
    std::vector<std::string> args;
    const char* messagePart;
};

// Every usage error must give exit 2 and a message naming the problem.
TEST(CliUsage, UsageErrorsExitWithTwoAndSayWhy) {
    ScopedRegistry env;
    const UsageErrorCase cases[] = {
        {{}, "subcommand is required"},
        {{"nosuch"}, "unknown command or option: nosuch"},
        {{"settings", "nosuch", "A"}, "nosuch"},
        {{"duration", "--bogus", "1h"}, "--bogus"},
        {{"duration"}, "TEXT is required"},
        {{"duration", "1h", "2h"}, "2h"},
        {{"start-time", "-x"}, "unknown command or option: -x"},
        {{"settings"}, "subcommand is required"},
        {{"settings", "get"}, "NAME is required"},
        {{"settings", "get", "--user", "A"}, "--user"},
        {{"settings", "set", "A"}, "VALUE is required"},
    };
    for (const UsageErrorCase& c : cases) {
        const ProcessResult r = horalux(c.args);
        EXPECT_EQ(r.exitCode, 2) << ::testing::PrintToString(c.args);
        EXPECT_TRUE(contains(r.err, c.messagePart)) << ::testing::PrintToString(c.args) << ": " << r.err;
    }
    // "settings set A" without a value stored nothing under "A".
    EXPECT_EQ(settings::ReadSetting(registry::Scope::User, "A"), "") << "a usage error stores nothing";
}

}  // namespace
}  // namespace horalux::cli
