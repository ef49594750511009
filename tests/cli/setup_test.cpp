// `horalux setup` and `horalux reports`, run in-process against registry files in a temporary folder.
#include "addin/settings/settingsstore.h"
#include "tests/cli/inprocesscli.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

namespace horalux::cli {
namespace {

TEST(SetupCommand, MakesAnInstallationAndRecordsItsPath) {
    testsupport::ScopedRegistry registry;
    const auto folder = registry.dir() / "install";
    const CliResult setup = runCli({"setup", "--app-path", folder.string()});
    ASSERT_EQ(setup.exitCode, 0) << setup.error;
    EXPECT_TRUE(std::filesystem::exists(folder / "reports.mdb"));
    EXPECT_TRUE(std::filesystem::exists(folder / "temp.mdb"));
    EXPECT_EQ(settings::ReadSetting(registry::Scope::Machine, "AppPath"), folder.string() + "/");
    EXPECT_NE(setup.out.find("created " + (folder / "reports.mdb").string()), std::string::npos) << setup.out;

    const CliResult list = runCli({"reports"});
    ASSERT_EQ(list.exitCode, 0) << list.error;
    EXPECT_EQ(list.out,
              "0\tTime by project\tplain\n"
              "1\tExpenses by employee\tplain\n"
              "2\tHours per project and employee\tcross\n"
              "3\tBilling summary\tplain\n"
              "4\tHours per project (chart)\tplain\n");
}

TEST(SetupCommand, RunningAgainKeepsTheDefinitions) {
    testsupport::ScopedRegistry registry;
    const auto folder = registry.dir() / "install";
    ASSERT_EQ(runCli({"setup", "--app-path", folder.string()}).exitCode, 0);
    std::filesystem::remove(folder / "temp.mdb");
    const CliResult again = runCli({"setup", "--app-path", folder.string()});
    ASSERT_EQ(again.exitCode, 0) << again.error;
    EXPECT_NE(again.out.find("kept    " + (folder / "reports.mdb").string()), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("created " + (folder / "temp.mdb").string()), std::string::npos) << again.out;
}

TEST(SetupCommand, FailuresSayWhatFailed) {
    testsupport::ScopedRegistry registry;
    const CliResult notSetUp = runCli({"reports"});
    EXPECT_EQ(notSetUp.exitCode, 1);
    EXPECT_NE(notSetUp.error.find("horalux setup"), std::string::npos) << notSetUp.error;

    const auto file = registry.dir().writeFile("occupied", "a file, not a folder");
    const CliResult onAFile = runCli({"setup", "--app-path", file.string()});
    EXPECT_EQ(onAFile.exitCode, 1);
    EXPECT_NE(onAFile.error.find(file.string()), std::string::npos) << onAFile.error;
    EXPECT_EQ(settings::ReadSetting(registry::Scope::Machine, "AppPath"), "");
}

}  // namespace
}  // namespace horalux::cli
