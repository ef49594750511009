// The store installer's steps in process, with the desktop host started for automation as the program
// does (or no host at all), scripted answers and a fixed clock.
#include "setup/storeprep/storeinstaller.h"

#include "platform/store/personalstore.h"
#include "tests/setup/setupfixture.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

namespace horalux::setup {
namespace {

using host::MessageButtons;
using host::MessageIcon;
using host::MessageResult;
using testsupport::ScriptedMessages;
using testsupport::SetupFixture;

// Backup names use only the month, day, hour and minute of this time, so any test that backs up
// here expects "copy_3_5-14_7.pst".
const base::DateTime kFiveMarchAfterTwo = base::makeDateTime(2026, 3, 5, 14, 7, 30);

class StoreInstallerTest : public ::testing::Test, protected SetupFixture {
  protected:
    // Each call replaces m_messages with a new script, so boxes() reports only the most recent
    // run.
    InstallResult run(std::vector<MessageResult> answers, HostConnector connector = connectDesktopHost,
                      base::DateTime now = kFiveMarchAfterTwo) {
        m_messages = std::make_shared<ScriptedMessages>(std::move(answers));
        StoreInstallerEnvironment environment;
        environment.messages = m_messages;
        environment.clock = base::fixedClock(now);
        environment.connectHost = std::move(connector);
        // Reads AppPath from the machine setting instead of the fixture, so a test that rewrites
        // the setting changes what the installer sees.
        environment.appPath = settings::ReadSetting(host::SettingsScope::Machine, "AppPath");
        // The userdata folder is the one the fixture sets as XDG_DATA_HOME.
        environment.userFolder = registry().dir() / "userdata" / "horalux";
        return installStore(environment);
    }
    // m_messages is only set by run(), so call this only after run().
    const std::vector<testsupport::RecordedBox>& boxes() const { return m_messages->boxes; }

    // The store is the empty one, in the profile, with the home page on its root.
    void expectInstalledAndShown() const {
        EXPECT_EQ(profile(), std::vector<std::string>{store::profilePath(storeFile().string())});
        auto root = store::PersonalStore::open(storeFile())->rootFolder();
        EXPECT_EQ(root->Name(), "Horalux");
        EXPECT_EQ(root->WebViewURL(), (appFolder() / "horalux.html").string());
        EXPECT_TRUE(root->WebViewOn());
    }

  private:
    // Shared with the environment so the test can still read the recorded boxes after installStore
    // returns.
    std::shared_ptr<ScriptedMessages> m_messages;
};

// A connection with only a problem set stands for a host that could not be started; the text is
// expected to appear in result.error.
HostConnection noHost() {
    HostConnection none;
    none.problem = "no host here";
    return none;
}

// With no existing store there is nothing to overwrite, so exactly one box, the start box, is
// shown.
TEST_F(StoreInstallerTest, FirstInstallationAsksOnlyTheStartBoxAndInstallsTheStore) {
    const InstallResult result = run({MessageResult::Ok});
    ASSERT_EQ(result.outcome, InstallOutcome::Installed) << result.error;
    EXPECT_EQ(result.exitCode(), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, kStartBoxText);
    EXPECT_EQ(boxes()[0].title, "Horalux");
    EXPECT_EQ(boxes()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(boxes()[0].icon, MessageIcon::Information);
    EXPECT_FALSE(result.backup);
    EXPECT_EQ(dataFolderNames(), std::vector<std::string>{"horalux.pst"});
    expectInstalledAndShown();
}

// An existing store brings up a second box, a Yes/No question; Yes moves the old store to a
// timestamped backup before the empty store is installed.
TEST_F(StoreInstallerTest, ReinstallationWithYesKeepsTheOldStoreAsTheBackup) {
    installUsedStore("Old work");
    const InstallResult result = run({MessageResult::Ok, MessageResult::Yes});
    ASSERT_EQ(result.outcome, InstallOutcome::Installed) << result.error;
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].text, kOverwriteBoxText);
    EXPECT_EQ(boxes()[1].title, "Horalux");
    EXPECT_EQ(boxes()[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(boxes()[1].icon, MessageIcon::Question);
    ASSERT_TRUE(result.backup);
    EXPECT_EQ(*result.backup, dataFolder() / "copy_3_5-14_7.pst");
    EXPECT_TRUE(hasMarker(*result.backup, "Old work"));
    EXPECT_FALSE(hasMarker(storeFile(), "Old work"));
    expectInstalledAndShown();
}

// Declining counts as a normal end with exit code 0. It must leave the store, the user settings
// file and the data folder untouched.
TEST_F(StoreInstallerTest, ReinstallationWithNoChangesNothing) {
    installUsedStore("Old work");
    const std::string storeBefore = testsupport::readFile(storeFile());
    const std::string userSettingsBefore = testsupport::readFile(registry().userFile());
    const InstallResult result = run({MessageResult::Ok, MessageResult::No});
    EXPECT_EQ(result.outcome, InstallOutcome::Declined);
    EXPECT_EQ(result.exitCode(), 0);
    EXPECT_EQ(testsupport::readFile(storeFile()), storeBefore);
    EXPECT_EQ(testsupport::readFile(registry().userFile()), userSettingsBefore);
    EXPECT_EQ(dataFolderNames(), std::vector<std::string>{"horalux.pst"});
}

// The second run is at 14:07:50, the same minute as the first, so the base backup name is taken
// and gets the suffix _2.
TEST_F(StoreInstallerTest, TwoReinstallationsWithinOneMinuteKeepTheFirstBackup) {
    installUsedStore("Real data");
    ASSERT_EQ(run({MessageResult::Ok, MessageResult::Yes}).outcome, InstallOutcome::Installed);
    const InstallResult second = run({MessageResult::Ok, MessageResult::Yes}, connectDesktopHost,
                                     kFiveMarchAfterTwo + std::chrono::seconds(20));
    ASSERT_EQ(second.outcome, InstallOutcome::Installed) << second.error;
    EXPECT_EQ(second.backup, dataFolder() / "copy_3_5-14_7_2.pst");
    EXPECT_TRUE(hasMarker(dataFolder() / "copy_3_5-14_7.pst", "Real data"));
    // The second backup holds the empty store that the first run installed, so it has no marker.
    EXPECT_FALSE(hasMarker(dataFolder() / "copy_3_5-14_7_2.pst", "Real data"));
    EXPECT_EQ(dataFolderNames(),
              (std::vector<std::string>{"copy_3_5-14_7.pst", "copy_3_5-14_7_2.pst", "horalux.pst"}));
}

// Each case builds its own fixture so that the entry it creates does not carry over into the next
// case. A folder named exactly "data" is fine, and "mydata.txt" does not begin with "data".
TEST_F(StoreInstallerTest, ANameBeginningWithDataKeepsTheDataFolderFromBeingMade) {
    struct Case {
        const char* entry;
        bool isFolder;
        bool installs;
    };
    for (const Case& c : {Case{"database.txt", false, false}, Case{"data-old", true, false},
                          Case{"data", true, true}, Case{"mydata.txt", false, true}}) {
        SCOPED_TRACE(c.entry);
        SetupFixture fresh;
        if (c.isFolder) {
            std::filesystem::create_directories(fresh.appFolder() / c.entry);
        } else {
            fresh.registry().dir().writeFile(std::filesystem::path("app") / c.entry, "x");
        }
        auto messages = std::make_shared<ScriptedMessages>(std::vector{MessageResult::Ok});
        StoreInstallerEnvironment environment;
        environment.messages = messages;
        environment.clock = base::fixedClock(kFiveMarchAfterTwo);
        environment.appPath = fresh.appPath();
        const InstallResult result = installStore(environment);
        // Success and the presence of the store file must agree in every case.
        EXPECT_EQ(result.outcome == InstallOutcome::Installed, c.installs) << result.error;
        EXPECT_EQ(std::filesystem::exists(fresh.storeFile()), c.installs);
        if (!c.installs) {
            EXPECT_EQ(result.exitCode(), 1);
            // The error names the store path that could not be made.
            EXPECT_NE(result.error.find(fresh.storeFile().string()), std::string::npos) << result.error;
            EXPECT_TRUE(fresh.profile().empty());
        }
    }
}

// Without a host the store file is still copied, but the profile stays empty; the outcome is
// Failed with exit code 1.
TEST_F(StoreInstallerTest, WithoutTheHostTheStoreIsCopiedAndTheFailureReported) {
    const InstallResult result = run({MessageResult::Ok}, noHost);
    EXPECT_EQ(result.outcome, InstallOutcome::Failed);
    EXPECT_EQ(result.exitCode(), 1);
    EXPECT_NE(result.error.find("no host here"), std::string::npos) << result.error;
    EXPECT_TRUE(std::filesystem::exists(storeFile()));
    EXPECT_TRUE(profile().empty());
}

// Removing blank.pst makes the copy fail after the backup has already been made.
TEST_F(StoreInstallerTest, AFailedCopyIsReportedAndLeavesTheOldStoreWhole) {
    installUsedStore("Old work");
    std::filesystem::remove(appFolder() / "blank.pst");
    const InstallResult result = run({MessageResult::Ok, MessageResult::Yes});
    EXPECT_EQ(result.outcome, InstallOutcome::Failed);
    EXPECT_EQ(result.exitCode(), 1);
    EXPECT_NE(result.error.find("blank.pst"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("No such file"), std::string::npos) << result.error;
    EXPECT_TRUE(hasMarker(storeFile(), "Old work"));
    // The backup was made before the copy failed; nothing half-written is left beside them.
    EXPECT_EQ(dataFolderNames(), (std::vector<std::string>{"copy_3_5-14_7.pst", "horalux.pst"}));
}

// A store held open by a PersonalStore is refused before any backup, and the open handle still
// sees what was written through it.
TEST_F(StoreInstallerTest, AStoreOpenInAProgramIsNeitherBackedUpNorReplaced) {
    installUsedStore("Old work");
    const auto open = store::PersonalStore::open(storeFile());
    open->rootFolder()->Folders()->Add("Written while open");
    const InstallResult result = run({MessageResult::Ok, MessageResult::Yes});
    EXPECT_EQ(result.outcome, InstallOutcome::Failed);
    EXPECT_NE(result.error.find("open in a program"), std::string::npos) << result.error;
    EXPECT_FALSE(result.backup);
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "copy_3_5-14_7.pst"));
    EXPECT_NO_THROW(open->rootFolder()->Folders()->Item("Written while open"));
}

// Cancel at the start box makes nothing. Cancel at the overwrite box exits with 1, unlike No,
// which exits with 0.
TEST_F(StoreInstallerTest, UnansweredBoxesInstallNothing) {
    EXPECT_EQ(run({MessageResult::Cancel}).outcome, InstallOutcome::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(dataFolder()));
    installUsedStore("Old work");
    const InstallResult result = run({MessageResult::Ok, MessageResult::Cancel});
    EXPECT_EQ(result.outcome, InstallOutcome::Cancelled);
    EXPECT_EQ(result.exitCode(), 1);
    EXPECT_TRUE(hasMarker(storeFile(), "Old work"));
}

// An empty AppPath means no installation; the error refers to horalux setup, and no data folder is
// made.
TEST_F(StoreInstallerTest, WithoutAnInstallationNothingIsMade) {
    settings::WriteSetting(host::SettingsScope::Machine, "AppPath", "");
    const InstallResult result = run({MessageResult::Ok});
    EXPECT_EQ(result.outcome, InstallOutcome::Failed);
    EXPECT_NE(result.error.find("horalux setup"), std::string::npos) << result.error;
    EXPECT_FALSE(std::filesystem::exists(dataFolder()));
}

// When the second argument is false, the data folder goes below the user folder; when it is true,
// it goes below the app path. In the false case the blank store and home page still come from the
// app path, and the trailing slash is not doubled.
TEST(StoreLocations, AUserWhoMayNotWriteTheInstallationGetsTheDataFolderInTheirOwn) {
    const StoreLocations shared = locateStore("/opt/horalux/", false, "/home/ann/.local/share/horalux");
    EXPECT_EQ(shared.store, "/home/ann/.local/share/horalux/data/horalux.pst");
    EXPECT_EQ(shared.blankStore, "/opt/horalux/blank.pst");
    EXPECT_EQ(shared.homePage, "/opt/horalux/horalux.html");
    const StoreLocations own = locateStore("/opt/horalux/", true, "/home/ann/.local/share/horalux");
    EXPECT_EQ(own.dataFolder, "/opt/horalux/data");
    EXPECT_EQ(own.store, "/opt/horalux/data/horalux.pst");
}

// Seconds and the year are dropped, so 2027-01-01 23:59 gives "copy_1_1-23_59.pst".
TEST(BackupName, MonthDayHourAndMinuteWithoutLeadingZeros) {
    struct Case {
        base::DateTime at;
        const char* name;
    };
    for (const Case& c : {Case{base::makeDateTime(2026, 3, 5, 14, 7, 59), "copy_3_5-14_7.pst"},
                          Case{base::makeDateTime(2026, 12, 31, 0, 0), "copy_12_31-0_0.pst"},
                          Case{base::makeDateTime(2027, 1, 1, 23, 59), "copy_1_1-23_59.pst"},
                          Case{base::makeDateTime(2026, 10, 10, 10, 10), "copy_10_10-10_10.pst"}}) {
        EXPECT_EQ(backupFileName(c.at), c.name);
    }
}

// The plain name is returned when it is free; otherwise numbering starts at 2 and takes the first
// number not yet used, so with the base name and _2 present the result is _3.
TEST(BackupName, TakesTheFirstFreeNumber) {
    testsupport::TempDir dir;
    const auto at = base::makeDateTime(2026, 3, 5, 14, 7);
    EXPECT_EQ(freeBackupPath(dir.path(), at), dir / "copy_3_5-14_7.pst");
    dir.writeFile("copy_3_5-14_7.pst", "1");
    dir.writeFile("copy_3_5-14_7_2.pst", "2");
    EXPECT_EQ(freeBackupPath(dir.path(), at), dir / "copy_3_5-14_7_3.pst");
}

}  // namespace
}  // namespace horalux::setup
