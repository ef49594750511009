// The registry store: typed values, case-insensitive names, file locations, damaged and read-only files,
// and two processes writing at once.
#include "platform/registry/registry.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace horalux::registry {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::ScopedRegistry;
using testsupport::TempDir;

// Backslash-separated key path, shared by the tests in this file.
constexpr std::string_view kKey = "SOFTWARE\\Velbrook\\Horalux";

struct RoundTripCase {
    const char* label;
    RegValue value;
};

class RegistryRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Each value is written and read back in both scopes and compared as a whole RegValue, so a change
// of type fails the test just as a change of content does.
TEST_P(RegistryRoundTrip, ValueReadsBackWithItsType) {
    ScopedRegistry env;
    for (Scope scope : {Scope::User, Scope::Machine}) {
        ASSERT_TRUE(writeRegistryValue(scope, kKey, "Value", GetParam().value));
        const std::optional<RegValue> read = readRegistryValue(scope, kKey, "Value");
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, GetParam().value);
    }
}

// The cases cover backslashes, empty text, non-ASCII text with quotes and a tab, both ends of the
// 32-bit range, an empty list, and a list with an empty item; the label names each instance.
INSTANTIATE_TEST_SUITE_P(
    Types, RegistryRoundTrip,
    ::testing::Values(RoundTripCase{"folderPath", std::string("\\Horalux\\1. Time Entries")},
                      RoundTripCase{"emptyText", std::string()},
                      RoundTripCase{"unicodeAndQuotes", std::string("Zürich \"Büro\" \t end ")},
                      RoundTripCase{"dwordZero", std::uint32_t{0}},
                      RoundTripCase{"dwordMax", std::uint32_t{0xFFFFFFFFu}},
                      RoundTripCase{"multiEmpty", std::vector<std::string>{}},
                      RoundTripCase{"multiItems", std::vector<std::string>{"a", "", "b c\\d"}}),
    [](const auto& row) { return std::string(row.param.label); });

// A missing file, key, value or sibling key all read as nullopt rather than as an error.
TEST(Registry, MissingFileKeyOrValueReadsAsNothing) {
    ScopedRegistry env;
    EXPECT_FALSE(readRegistryValue(Scope::User, kKey, "AppPath"));
    EXPECT_FALSE(registryKeyExists(Scope::User, kKey));
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "AppPath", std::string("/opt/horalux/")));
    EXPECT_FALSE(readRegistryValue(Scope::User, kKey, "Language"));
    EXPECT_FALSE(readRegistryValue(Scope::User, "SOFTWARE\\Velbrook\\Other", "AppPath"));
    // A user-scope write leaves the machine scope empty, because each scope has its own file.
    EXPECT_FALSE(readRegistryValue(Scope::Machine, kKey, "AppPath")) << "scopes are separate files";
}

TEST(Registry, KeyPathsAndValueNamesIgnoreCaseAndKeepTheirSpelling) {
    ScopedRegistry env;
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "Path_Projects", std::string("first")));
    // The same key and value under other capitals overwrite the first write instead of adding a
    // second value.
    ASSERT_TRUE(writeRegistryValue(Scope::User, "software\\VELBROOK\\horalux", "PATH_PROJECTS",
                                   std::string("second")));
    EXPECT_EQ(readRegistryValue(Scope::User, "Software\\Velbrook\\Horalux", "path_projects"),
              RegValue{std::string("second")});
    // Listings keep the spelling of the first write ("Path_Projects", "Velbrook"); the later write
    // in other capitals does not rename them.
    EXPECT_EQ(registryValueNames(Scope::User, kKey), std::vector<std::string>{"Path_Projects"});
    EXPECT_EQ(registrySubkeyNames(Scope::User, "software"), std::vector<std::string>{"Velbrook"});
}

// One write to a three-level path creates every ancestor key, and blanks are allowed in key and
// value names.
TEST(Registry, WriteCreatesIntermediateKeysAndAcceptsBlanksInNames) {
    ScopedRegistry env;
    const std::string path = "Software\\My Company\\Sub Key With Blanks";
    ASSERT_TRUE(writeRegistryValue(Scope::Machine, path, "Value Name", std::string("x y")));
    EXPECT_TRUE(registryKeyExists(Scope::Machine, "Software"));
    EXPECT_TRUE(registryKeyExists(Scope::Machine, "Software\\My Company"));
    EXPECT_EQ(readRegistryValue(Scope::Machine, path, "value name"), RegValue{std::string("x y")});
    EXPECT_EQ(registrySubkeyNames(Scope::Machine, "Software\\My Company"),
              std::vector<std::string>{"Sub Key With Blanks"});
}

TEST(Registry, RewritingChangesTheTypeAndKeepsOtherValues) {
    ScopedRegistry env;
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "A", std::string("text")));
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "B", std::string("other")));
    // Writing a number over text changes the stored type, and value B in the same key is left
    // alone.
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "A", std::uint32_t{7}));
    EXPECT_EQ(readRegistryValue(Scope::User, kKey, "A"), RegValue{std::uint32_t{7}});
    EXPECT_EQ(readRegistryValue(Scope::User, kKey, "B"), RegValue{std::string("other")});
}

TEST(Registry, DeletingAKeyRemovesItsSubtreeOnly) {
    ScopedRegistry env;
    ASSERT_TRUE(writeRegistryValue(Scope::User, "A\\B\\C", "v", std::string("1")));
    ASSERT_TRUE(writeRegistryValue(Scope::User, "A\\D", "v", std::string("2")));
    // The path is matched without regard to case, and the delete removes B together with C below
    // it while sibling D stays.
    EXPECT_TRUE(deleteRegistryKey(Scope::User, "a\\b"));
    EXPECT_FALSE(registryKeyExists(Scope::User, "A\\B"));
    EXPECT_FALSE(readRegistryValue(Scope::User, "A\\B\\C", "v"));
    EXPECT_EQ(readRegistryValue(Scope::User, "A\\D", "v"), RegValue{std::string("2")});
    // Deleting a key that does not exist still returns true.
    EXPECT_TRUE(deleteRegistryKey(Scope::User, "A\\Missing"));
}

TEST(Registry, DeletingAValueKeepsTheKeyAndItsOtherValues) {
    ScopedRegistry env;
    ASSERT_TRUE(writeRegistryValue(Scope::User, "A\\B", "Mine", std::string("1")));
    ASSERT_TRUE(writeRegistryValue(Scope::User, "A\\B", "Theirs", std::uint32_t{2}));
    ASSERT_TRUE(writeRegistryValue(Scope::User, "A\\B\\C", "v", std::string("3")));
    // The value is found in any case; the key, its other value and its subkey all remain.
    EXPECT_TRUE(deleteRegistryValue(Scope::User, "a\\b", "MINE"));
    EXPECT_FALSE(readRegistryValue(Scope::User, "A\\B", "Mine"));
    EXPECT_EQ(registryValueNames(Scope::User, "A\\B"), std::vector<std::string>{"Theirs"});
    EXPECT_EQ(readRegistryValue(Scope::User, "A\\B\\C", "v"), RegValue{std::string("3")});
    // Deleting a value that is already gone, or one under a key that does not exist, returns true
    // and does not create that key.
    EXPECT_TRUE(deleteRegistryValue(Scope::User, "A\\B", "Mine"));
    EXPECT_TRUE(deleteRegistryValue(Scope::User, "Missing", "Mine"));
    EXPECT_FALSE(registryKeyExists(Scope::User, "Missing"));
}

TEST(Registry, ValuesOfUnknownTypeReadAsNothingAndSurviveOtherWrites) {
    ScopedRegistry env;
    // The file is written directly in the store's JSON layout, holding one REG_BINARY value, a
    // type that this API does not handle.
    env.dir().writeFile("user/registry.json", R"({"format":"horalux-registry","version":1,"root":{"keys":{
        "K":{"keys":{},"values":{"Blob":{"type":"REG_BINARY","data":"AAEC"}}}},"values":{}}})");
    EXPECT_FALSE(readRegistryValue(Scope::User, "K", "Blob"));
    ASSERT_TRUE(writeRegistryValue(Scope::User, "K", "Other", std::string("x")));
    const auto doc = nlohmann::json::parse(readFile(env.userFile()));
    // After a write to the same key, the unknown value's raw data is still in the file, so
    // rewrites carry unknown entries through unchanged.
    EXPECT_EQ(doc["root"]["keys"]["K"]["values"]["Blob"]["data"], "AAEC");
}

TEST(Registry, TextThatIsNotUtf8IsRefusedAndTheFileStaysAsItWas) {
    ScopedRegistry env;
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "A", std::string("kept")));
    const std::string before = readFile(env.userFile());
    // The 0xff byte makes the text invalid UTF-8; the write returns false and the file stays the
    // same byte for byte.
    EXPECT_FALSE(writeRegistryValue(Scope::User, kKey, "B", std::string("bad \xff byte")));
    EXPECT_EQ(readFile(env.userFile()), before);
}

// --- file locations -------------------------------------------------------------------------------

TEST(RegistryFile, OverridesAndXdgLocations) {
    // Explicit override variables win for both scopes.
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv user("HORALUX_USER_REGISTRY", "/tmp/u.json");
        ScopedEnv machine("HORALUX_MACHINE_REGISTRY", "/tmp/m.json");
        EXPECT_EQ(registryFile(Scope::User), fs::path("/tmp/u.json"));
        EXPECT_EQ(registryFile(Scope::Machine), fs::path("/tmp/m.json"));
    }
    // ScopedEnv with nullopt unsets the variable for the rest of the test.
    ScopedEnv user("HORALUX_USER_REGISTRY", std::nullopt);
    ScopedEnv machine("HORALUX_MACHINE_REGISTRY", std::nullopt);
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/xdg/config");
        EXPECT_EQ(registryFile(Scope::User), fs::path("/xdg/config/horalux/registry.json"));
    }
    {
        // A relative XDG_CONFIG_HOME is ignored and HOME/.config is used.
        ScopedEnv config("XDG_CONFIG_HOME", "relative/ignored");
        EXPECT_EQ(registryFile(Scope::User), fs::path("/home/tester/.config/horalux/registry.json"));
    }
    ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
    std::error_code ec;
    // The machine file is under /etc when running as root or when that file already exists,
    // otherwise under XDG_DATA_HOME; the expected path is worked out on the host because it
    // depends on both.
    const bool systemWide = ::geteuid() == 0 || fs::exists("/etc/horalux/registry.json", ec);
    EXPECT_EQ(registryFile(Scope::Machine), systemWide ? fs::path("/etc/horalux/registry.json")
                                                       : fs::path("/xdg/data/horalux/machine-registry.json"));
}

// --- damaged and read-only files ------------------------------------------------------------------

struct DamagedCase {
    const char* label;
    const char* content;
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

// The read finds nothing, reports the damage once without moving the file, and leaves the content
// as it was. The next write moves the old content beside it as registry.json.damaged-something,
// reports that copy in keptAs, and writes a fresh file that later reads without a further note.
TEST_P(DamagedFile, ReadsAsEmptyAndIsKeptAsideBeforeTheNextWrite) {
    ScopedRegistry env;
    std::vector<DamageNote> notes;
    const DamageObserver previous =
        setDamageObserver([&notes](const DamageNote& note) { notes.push_back(note); });
    const std::string content = GetParam().content;
    env.dir().writeFile("user/registry.json", content);

    EXPECT_FALSE(readRegistryValue(Scope::User, "K", "V"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].file, env.userFile());
    EXPECT_FALSE(notes[0].keptAs);
    EXPECT_EQ(readFile(env.userFile()), content) << "a read never changes the file";

    ASSERT_TRUE(writeRegistryValue(Scope::User, "K", "V", std::string("new")));
    ASSERT_EQ(notes.size(), 2u);
    ASSERT_TRUE(notes[1].keptAs);
    EXPECT_EQ(notes[1].keptAs->parent_path(), env.userFile().parent_path());
    EXPECT_EQ(notes[1].keptAs->filename().string().rfind("registry.json.damaged-", 0), 0u);
    EXPECT_EQ(readFile(*notes[1].keptAs), content);
    EXPECT_EQ(readRegistryValue(Scope::User, "K", "V"), RegValue{std::string("new")});
    EXPECT_EQ(notes.size(), 2u) << "the new file is sound";
    setDamageObserver(previous);
}

// Not JSON, truncated JSON, JSON that is not an object, an object without the format marker, keys
// of the wrong JSON type, a dword stored as text, and bytes that are not UTF-8: each must count as
// damage, not as an empty registry.
INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedFile,
    ::testing::Values(
        DamagedCase{"notJson", "this is not json"},
        DamagedCase{"truncated", R"({"format":"horalux-registry","root":{"keys":{)"},
        DamagedCase{"array", "[1,2,3]"}, DamagedCase{"otherFormat", R"({"some":"thing"})"},
        DamagedCase{"keysNotObject", R"({"format":"horalux-registry","root":{"keys":[]}})"},
        DamagedCase{
            "dwordAsText",
            R"({"format":"horalux-registry","root":{"values":{"V":{"type":"REG_DWORD","data":"7"}}}})"},
        DamagedCase{"binaryGarbage", "\x01\x02\xff\xfe{"}),
    [](const auto& row) { return std::string(row.param.label); });

// A zero-length file is a registry with no keys: reading and writing it report nothing and keep no
// copy.
TEST(Registry, EmptyFileIsAnEmptyRegistryNotADamagedOne) {
    ScopedRegistry env;
    bool reported = false;
    const DamageObserver previous = setDamageObserver([&reported](const DamageNote&) { reported = true; });
    env.dir().writeFile("user/registry.json", "");
    EXPECT_FALSE(readRegistryValue(Scope::User, "K", "V"));
    EXPECT_TRUE(writeRegistryValue(Scope::User, "K", "V", std::string("x")));
    EXPECT_FALSE(reported);
    setDamageObserver(previous);
}

TEST(Registry, ReadOnlyMachineFileRefusesWrites) {
    ScopedRegistry env;
    ASSERT_TRUE(writeRegistryValue(Scope::Machine, kKey, "AppPath", std::string("/opt/horalux/")));
    // The mode drops every write bit, so the machine file can only be read.
    fs::permissions(env.machineFile(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Both replacing an existing value and adding a new one are refused, and the read below shows
    // the old content still in place.
    EXPECT_FALSE(writeRegistryValue(Scope::Machine, kKey, "AppPath", std::string("/elsewhere/")));
    EXPECT_FALSE(writeRegistryValue(Scope::Machine, kKey, "Language", std::string("en")));
    EXPECT_EQ(readRegistryValue(Scope::Machine, kKey, "AppPath"), RegValue{std::string("/opt/horalux/")});
    EXPECT_FALSE(readRegistryValue(Scope::Machine, kKey, "Language"));
    EXPECT_TRUE(writeRegistryValue(Scope::User, kKey, "Language", std::string("en")))
        << "user scope unaffected";
}

// Checks run as a user who may not read the file: a non-root process checks itself; as root, a child
// process gives up root first.
template <typename Check>
void asUserWhoCannotRead(const fs::path& file, Check&& check) {
    // A non-root process is denied once every mode bit is cleared, so it runs the check itself.
    if (::geteuid() != 0) {
        fs::permissions(file, fs::perms::none);
        check();
        return;
    }
    // Root ignores mode bits, so the child runs as another user instead; the file stays owner-only
    // and that user is denied.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    for (fs::path folder = file.parent_path(); folder != "/" && !folder.empty();
         folder = folder.parent_path()) {
        // Each ancestor folder gets search permission for others, so the child reaches the file
        // and is denied on the file itself, not on a folder on the way.
        fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group is changed first, because once setuid gives up root, setgid is no longer
        // allowed; exit code 3 marks a failed switch.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(3);
        }
        check();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Failures recorded inside the child exist only in its process, so the parent judges them by
    // the exit status.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// An unreadable file reads as empty and is reported with the system's error text, not kept aside
// as damaged; the write is refused so an empty registry never replaces the real file.
TEST(Registry, UnreadableFileReadsAsEmptyIsReportedAsUnreadableNotDamagedAndIsNotWrittenOver) {
    ScopedRegistry env;
    ASSERT_TRUE(writeRegistryValue(Scope::Machine, kKey, "AppPath", std::string("/opt/horalux/")));
    const std::string before = readFile(env.machineFile());
    std::vector<DamageNote> notes;
    const DamageObserver previous =
        setDamageObserver([&notes](const DamageNote& note) { notes.push_back(note); });
    asUserWhoCannotRead(env.machineFile(), [&] {
        EXPECT_FALSE(readRegistryValue(Scope::Machine, kKey, "AppPath"));
        ASSERT_EQ(notes.size(), 1u) << "the user is told the settings cannot be read";
        EXPECT_EQ(notes[0].file, env.machineFile());
        EXPECT_EQ(notes[0].unreadable, "Permission denied");
        EXPECT_FALSE(notes[0].keptAs) << "not taken for a damaged file";
        EXPECT_FALSE(writeRegistryValue(Scope::Machine, kKey, "Language", std::string("en")));
    });
    setDamageObserver(previous);
    // Owner read is restored so the test can check that the content was never changed.
    fs::permissions(env.machineFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(env.machineFile()), before);
}

// The write replaces the file but keeps the mode the user set, 0600 here, and afterwards only the
// file and its lock file remain in the folder.
TEST(Registry, ReplacingTheFileKeepsItsPermissionsAndLeavesNoTemporaryFiles) {
    ScopedRegistry env;
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "A", std::string("1")));
    fs::permissions(env.userFile(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "B", std::string("2")));
    EXPECT_EQ(fs::status(env.userFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    for (const auto& entry : fs::directory_iterator(env.userFile().parent_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "registry.json" || name == "registry.json.lock") << name;
    }
}

TEST(Registry, AWriteRemovesTemporaryFilesOfWritersThatAreGone) {
    ScopedRegistry env;
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "A", std::string("1")));
    const pid_t gone = ::fork();  // a process that has ended and been reaped, as after kill -9
    ASSERT_GE(gone, 0);
    if (gone == 0) {
        ::_exit(0);
    }
    // The child is reaped, so no running process has this pid any longer.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const fs::path folder = env.userFile().parent_path();
    const fs::path stale = folder / ("registry.json.tmp-" + std::to_string(gone));
    // The test process's parent is alive for the whole test, so its pid stands for a writer that
    // may still be at work.
    const fs::path running = folder / ("registry.json.tmp-" + std::to_string(::getppid()));
    const fs::path other = folder / "registry.json.tmp-notes";
    for (const fs::path& path : {stale, running, other}) {
        // Each file holds half-written JSON; A still reading "1" afterwards shows none of them was
        // taken for the registry.
        std::ofstream(path) << "{\"half\": ";
    }
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "B", std::string("2")));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running)) << "its writer may still be at work";
    EXPECT_TRUE(fs::exists(other)) << "not a temporary file of ours";
    EXPECT_EQ(readRegistryValue(Scope::User, kKey, "A"), std::optional<RegValue>{std::string("1")});
}

TEST(Registry, AWriteUnderTheLockRemovesWholeFileTemporariesAndKeepsOtherFiles) {
    ScopedRegistry env;
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "A", std::string("1")));
    const fs::path folder = env.userFile().parent_path();
    // A temporary name of this file's own pattern, which the write must remove.
    const fs::path stale = folder / ".registry.json.aB3xY9";  // of a writer killed before its rename
    // Same prefix but not of that pattern, so it must stay.
    const fs::path notOurs = folder / ".registry.json.saved";
    // A temporary of another file, which must stay.
    const fs::path otherFile = folder / ".settings.json.aB3xY9";
    for (const fs::path& path : {stale, notOurs, otherFile}) {
        std::ofstream(path) << "{\"half\": ";
    }
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "B", std::string("2")));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(notOurs));
    EXPECT_TRUE(fs::exists(otherFile));
}

TEST(Registry, ALinkedRegistryFileStaysALink) {
    ScopedRegistry env;
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "A", std::string("1")));
    const fs::path folder = env.userFile().parent_path();
    fs::create_directories(folder / "dotfiles");
    fs::rename(env.userFile(), folder / "dotfiles" / "registry.json");
    // The user file becomes a relative link to the real file in dotfiles.
    fs::create_symlink("dotfiles/registry.json", env.userFile());
    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "B", std::string("2")));
    // The write goes through the link into its target: the link stays a link, the target holds
    // both values, and no temporary is left beside the target.
    EXPECT_TRUE(fs::is_symlink(env.userFile()));
    EXPECT_NE(testsupport::readFile(folder / "dotfiles" / "registry.json").find("\"B\""), std::string::npos);
    EXPECT_EQ(readRegistryValue(Scope::User, kKey, "A"), std::optional<RegValue>{std::string("1")});
    for (const auto& entry : fs::directory_iterator(folder / "dotfiles")) {
        EXPECT_EQ(entry.path().filename(), "registry.json");
    }
}

// --- two processes --------------------------------------------------------------------------------

// Each child process writes its own values one by one; none may be lost to the other's writes.
TEST(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    ScopedRegistry env;
    constexpr int kWritesEach = 200;
    // Each child writes its own names, A0 to A199 or B0 to B199, so any lost update shows up as a
    // missing name.
    const char prefixes[] = {'A', 'B'};
    std::vector<pid_t> children;
    for (char prefix : prefixes) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < kWritesEach; ++i) {
                // The write comes before && ok, so every write is still made after one of them
                // fails.
                ok = writeRegistryValue(Scope::User, kKey, std::string(1, prefix) + std::to_string(i),
                                        std::string(1, prefix) + "-" + std::to_string(i)) &&
                     ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer reported a failed write";
    }
    // Once both children have exited, every name must read back exactly its own value; the misses
    // are collected to report them.
    std::vector<std::string> missing;
    for (char prefix : prefixes) {
        for (int i = 0; i < kWritesEach; ++i) {
            const std::string name = std::string(1, prefix) + std::to_string(i);
            if (readRegistryValue(Scope::User, kKey, name) !=
                std::optional<RegValue>{std::string(1, prefix) + "-" + std::to_string(i)}) {
                missing.push_back(name);
            }
        }
    }
    // gtest builds this message only when the expectation fails, so front() is called only when
    // the list has entries.
    EXPECT_TRUE(missing.empty()) << "lost: " << missing.size() << ", first " << missing.front();
}

}  // namespace
}  // namespace horalux::registry
