// `horalux setup` and `horalux reports`, run in-process against registry files in a temporary folder.
#include "addin/host/database.h"
#include "addin/reports/installscripts.h"
#include "addin/reports/workingtable.h"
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

std::string userVersion(const std::filesystem::path& file) {
    host::Connection db = host::Connection::open(file);
    return host::toText(db.query("PRAGMA user_version").field(0));
}

TEST(SetupCommand, TheDatabasesCarryTheirSchemaVersionAndAnOldWorkingTableIsMadeAgain) {
    testsupport::ScopedRegistry registry;
    const auto folder = registry.dir() / "install";
    ASSERT_EQ(runCli({"setup", "--app-path", folder.string()}).exitCode, 0);
    EXPECT_EQ(userVersion(folder / "reports.mdb"), std::to_string(reports::kReportsDatabaseVersion));
    EXPECT_EQ(userVersion(folder / "temp.mdb"), std::to_string(reports::kWorkingTableVersion));

    // A working table of an earlier version (no version, a column short) is replaced; the definitions
    // stay whatever their version.
    std::filesystem::remove(folder / "temp.mdb");
    host::Connection::create(folder / "temp.mdb").execute("CREATE TABLE Expenses (Start REAL, Project TEXT)");
    host::Connection::open(folder / "reports.mdb").execute("PRAGMA user_version = 0");
    const CliResult again = runCli({"setup", "--app-path", folder.string()});
    ASSERT_EQ(again.exitCode, 0) << again.error;
    EXPECT_EQ(userVersion(folder / "temp.mdb"), std::to_string(reports::kWorkingTableVersion));
    EXPECT_TRUE(reports::isCurrentWorkingDatabase(folder / "temp.mdb"));
    EXPECT_EQ(userVersion(folder / "reports.mdb"), "0");
    EXPECT_EQ(runCli({"reports"}).out.rfind("0\tTime by project\t", 0), 0u);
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
