// `horalux setup` over an installation whose databases a killed setup or a damaged disk left broken: each
// is checked, made again, and a damaged definitions file is kept aside for whoever wants to rescue it.
#include "addin/host/database.h"
#include "addin/reports/installscripts.h"
#include "tests/cli/inprocesscli.h"
#include "tests/support/damageddatabase.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace horalux::cli {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::withSecondPageDamaged;

void overwrite(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

bool reportsListed() {
    const CliResult list = runCli({"reports"});
    return list.exitCode == 0 && list.out.rfind("0\tTime by project\t", 0) == 0;
}

TEST(SetupRepair, BrokenDatabasesAreMadeAgainAndDamagedDefinitionsKeptAside) {
    testsupport::ScopedRegistry registry;
    const fs::path folder = registry.dir() / "install";
    ASSERT_EQ(runCli({"setup", "--app-path", folder.string()}).exitCode, 0);
    const fs::path reportsDb = folder / "reports.mdb";
    const fs::path tempDb = folder / "temp.mdb";
    const std::string goodReports = readFile(reportsDb);
    const std::string goodTemp = readFile(tempDb);
    const struct {
        const char* what;
        std::string reports;
        std::string temp;
        bool keptAside;  // the damaged definitions held something worth rescuing
    } cases[] = {
        {"emptyFilesOfAKilledSetup", "", "", false},
        {"cutShort", goodReports.substr(0, goodReports.size() / 2), goodTemp.substr(0, 100), true},
        {"garbage", std::string(8192, '\x5a'), std::string(4096, '\x5a'), true},
        {"pageDamaged", withSecondPageDamaged(goodReports), withSecondPageDamaged(goodTemp), true},
        {"swapped", goodTemp, goodReports, true},
    };
    for (const auto& c : cases) {
        overwrite(reportsDb, c.reports);
        overwrite(tempDb, c.temp);
        ASSERT_FALSE(reportsListed()) << c.what << ": the fault shows before setup";
        const CliResult setup = runCli({"setup", "--app-path", folder.string()});
        ASSERT_EQ(setup.exitCode, 0) << c.what << ": " << setup.error;
        EXPECT_NE(setup.out.find("repaired " + reportsDb.string()), std::string::npos) << c.what << setup.out;
        EXPECT_NE(setup.out.find("repaired " + tempDb.string()), std::string::npos) << c.what << setup.out;
        EXPECT_EQ(setup.out.find("kept    " + reportsDb.string()), std::string::npos) << c.what << setup.out;
        EXPECT_TRUE(reportsListed()) << c.what;
        EXPECT_TRUE(reports::isCurrentWorkingDatabase(tempDb)) << c.what;
        const fs::path kept = folder / "reports.mdb.damaged";
        EXPECT_EQ(fs::exists(kept), c.keptAside) << c.what;
        if (c.keptAside) {
            EXPECT_EQ(readFile(kept), c.reports) << c.what;
            EXPECT_NE(setup.out.find("kept as " + kept.string()), std::string::npos) << c.what << setup.out;
            fs::remove(kept);
        }
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_NE(entry.path().filename().string().front(), '.')
                << "a temporary file stayed: " << entry.path();
        }
    }
}

TEST(SetupRepair, SoundDatabasesAreKeptWithTheirDefinitions) {
    testsupport::ScopedRegistry registry;
    const fs::path folder = registry.dir() / "install";
    ASSERT_EQ(runCli({"setup", "--app-path", folder.string()}).exitCode, 0);
    host::Connection::open(folder / "reports.mdb").execute("UPDATE Reports SET Name = 'Mine' WHERE Num = 0");
    const CliResult again = runCli({"setup", "--app-path", folder.string()});
    ASSERT_EQ(again.exitCode, 0) << again.error;
    EXPECT_EQ(again.out.find("repaired"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("kept    " + (folder / "reports.mdb").string()), std::string::npos) << again.out;
    EXPECT_EQ(runCli({"reports"}).out.rfind("0\tMine\t", 0), 0u);
}

}  // namespace
}  // namespace horalux::cli
