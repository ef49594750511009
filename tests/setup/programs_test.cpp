// storeprep and verprobe as programs, run against the settings files and installation folder of the
// fixture (the children inherit its environment), answered unattended with --yes / --no.
#include "platform/store/personalstore.h"
#include "tests/setup/setupfixture.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

namespace horalux::testsupport {
namespace {

// Runs the storeprep binary with a single answer option and no other arguments, so each call is
// one whole unattended installation.
ProcessResult storeprep(const std::string& answer) {
    return runProcess({STOREPREP_BINARY, answer});
}

// The SetupFixture constructor runs before each test body and prepares the app folder, the blank
// store, the home page and the AppPath machine setting.
class SetupPrograms : public ::testing::Test, protected SetupFixture {};

// The three runs share one fixture, so each later run sees the store and data folder that the
// previous run left behind.
TEST_F(SetupPrograms, FirstInstallationThenYesKeepsABackupAndNoChangesNothing) {
    const ProcessResult first = storeprep("--yes");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_TRUE(contains(first.out, "installed " + storeFile().string())) << first.out;
    EXPECT_TRUE(contains(first.out, "If MS Outlook is running you must close it")) << first.out;
    EXPECT_EQ(profile(), std::vector<std::string>{store::profilePath(storeFile().string())});
    EXPECT_TRUE(store::PersonalStore::open(storeFile())->rootFolder()->WebViewOn());

    // The marker tells the old store apart from a freshly copied empty one, so the later checks
    // can tell whether the file was replaced.
    addMarker(storeFile(), "Month of work");
    const std::string before = readFile(storeFile());
    const ProcessResult no = storeprep("--no");
    ASSERT_EQ(no.exitCode, 0) << no.err;
    EXPECT_TRUE(contains(no.out, "-> No")) << no.out;
    // Declining must leave the store byte for byte as it was.
    EXPECT_EQ(readFile(storeFile()), before);
    EXPECT_EQ(dataFolderNames(), std::vector<std::string>{"horalux.pst"});

    const ProcessResult yes = storeprep("--yes");
    ASSERT_EQ(yes.exitCode, 0) << yes.err;
    const auto names = dataFolderNames();
    // Names are sorted, and "copy_" sorts before "horalux.pst", so names[0] is the backup and
    // names[1] is the new store.
    ASSERT_EQ(names.size(), 2u);
    ASSERT_TRUE(names[0].starts_with("copy_")) << names[0];
    EXPECT_TRUE(contains(yes.out, "backup    " + (dataFolder() / names[0]).string())) << yes.out;
    EXPECT_TRUE(hasMarker(dataFolder() / names[0], "Month of work"));
    EXPECT_FALSE(hasMarker(storeFile(), "Month of work"));
    // Reinstalling must not add a second profile entry for the same store.
    EXPECT_EQ(profile().size(), 1u);
}

// A file in the app folder whose name begins with "data" stops the data folder from being made,
// and the program reports that reason on stderr.
TEST_F(SetupPrograms, ADataNamedFileStopsTheInstallationWithItsReason) {
    registry().dir().writeFile("app/database.txt", "notes");
    const ProcessResult result = storeprep("--yes");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "storeprep: the empty store")) << result.err;
    EXPECT_TRUE(contains(result.err, "No such file or directory")) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dataFolder()));
    EXPECT_TRUE(profile().empty());
}

// A disk that fills up during the copy of the empty store: the program may write files only up to a size
// between the old store's and the empty store's (and is not killed for trying to write more), so the
// backup is made and the new store cannot be written whole.
TEST_F(SetupPrograms, ACopyThatRunsOutOfSpaceLeavesTheOldStoreAndNoPartOfTheNewOne) {
    // The old store needs a marker so the test can later prove it survived the failed copy.
    installUsedStore("Old work");
    // A folder with a 30000-character name makes the blank store clearly larger than the old
    // store, leaving room for a file-size limit between the two sizes.
    store::PersonalStore::open(appFolder() / "blank.pst")
        ->rootFolder()
        ->Folders()
        ->Add(std::string(30000, 'x'));
    const auto storeSize = std::filesystem::file_size(storeFile());
    const auto blankSize = std::filesystem::file_size(appFolder() / "blank.pst");
    // The 8192-byte margin keeps the midpoint at least 4096 bytes from each size, so truncating to
    // whole KiB still leaves a limit above the old store and below the blank one.
    ASSERT_GT(blankSize, storeSize + 8192);
    const std::string limitKiB = std::to_string((storeSize + blankSize) / 2 / 1024);
    const std::string before = readFile(storeFile());
    // `trap '' XFSZ` makes an over-limit write fail with "File too large" instead of killing the
    // process; `ulimit -f` takes KiB here; `exec "$0"` replaces bash with storeprep, which is
    // passed as $0 after the -c string.
    const ProcessResult result = runProcess(
        {"/bin/bash", "-c", "trap '' XFSZ; ulimit -f " + limitKiB + "; exec \"$0\" --yes", STOREPREP_BINARY});
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_TRUE(contains(result.err, "could not be copied into place")) << result.err;
    EXPECT_TRUE(contains(result.err, "File too large")) << result.err;
    EXPECT_EQ(readFile(storeFile()), before);
    const auto names = dataFolderNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with("copy_")) << names[0];
    EXPECT_TRUE(hasMarker(dataFolder() / names[0], "Old work"));
    // Only the backup and the untouched old store remain; no partly written file sits beside them.
    EXPECT_EQ(names[1], "horalux.pst");
}

TEST_F(SetupPrograms, VerprobeRecordsTheHostsFamily) {
    const ProcessResult result = runProcess({VERPROBE_BINARY});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Version_Outlook XP\n");
    EXPECT_EQ(settings::ReadSetting(host::SettingsScope::Machine, "Version_Outlook"), "XP");
}

// A plain file stands where a folder would be needed, so the machine-scope settings file below it
// cannot be created.
TEST_F(SetupPrograms, VerprobeWritesNothingWhereTheMachineScopeIsNotWritable) {
    const auto blocked = registry().dir().writeFile("blocked", "not a folder");
    ScopedEnv machine("HORALUX_MACHINE_REGISTRY", (blocked / "registry.json").string());
    const ProcessResult result = runProcess({VERPROBE_BINARY});
    EXPECT_EQ(result.exitCode, 1);
    // On failure nothing is printed to stdout; the reason goes only to stderr.
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(contains(result.err, "could not be written")) << result.err;
    EXPECT_FALSE(std::filesystem::exists(blocked / "registry.json"));
}

}  // namespace
}  // namespace horalux::testsupport
