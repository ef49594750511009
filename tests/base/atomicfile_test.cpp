// Whole-file writes: the new content or the old, never a mixture, never a leftover, never a replaced
// device, folder or link.
#include "base/atomicfile.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace horalux::base {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;

// writeFileAtomically, AtomicFile, copyFileAtomically and userFileMode are tested in a temporary
// folder. Each test checks that the target holds the old or the new bytes, that no temporary file
// is left beside it, and the mode it ends with: 0600 for a new file, the old mode on replacement,
// or a mode passed in. Refused targets must throw FileWriteError naming the path and reason, and
// stay untouched. Links are followed and their file is replaced in its own folder. namesIn sorts a
// folder's entries so comparisons do not depend on directory order.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Masking drops the file-type bits and keeps permissions plus setuid, setgid and sticky; a failed
// stat leaves the zeroed struct and gives 0.
mode_t modeOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

TEST(AtomicFile, WritesANewFileOwnerOnlyAndReplacesAnOldOneKeepingItsMode) {
    TempDir folder;
    const fs::path file = folder / "settings.json";
    writeFileAtomically(file, "first");
    EXPECT_EQ(readFile(file), "first");
    EXPECT_EQ(modeOf(file), 0600u);

    fs::permissions(file, static_cast<fs::perms>(0640));
    // The explicit length 18 keeps the bytes after the embedded zero, which the literal alone
    // would cut off.
    writeFileAtomically(file, std::string("second\0with a zero", 18));
    EXPECT_EQ(readFile(file), std::string("second\0with a zero", 18));
    EXPECT_EQ(modeOf(file), 0640u);

    // A mode passed in overrides the old mode.
    writeFileAtomically(file, "", 0644);
    EXPECT_EQ(readFile(file), "");
    EXPECT_EQ(modeOf(file), 0644u);
    // Only the target remains, so no temporary file was left behind.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"settings.json"});
}

TEST(AtomicFile, WithoutACommitTheTemporaryFileGoesAndTheTargetIsUntouched) {
    TempDir folder;
    const fs::path file = folder.writeFile("notes.txt", "old");
    {
        // Destroyed without commit: the temporary file, made in the target's own folder, must
        // disappear and the old content stay.
        AtomicFile partial(file);
        partial.write("half of the new");
        EXPECT_TRUE(fs::exists(partial.temporaryPath()));
        EXPECT_EQ(partial.temporaryPath().parent_path(), folder.path());
    }
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"notes.txt"});
}

TEST(AtomicFile, AWriterThatNeedsAPathMayReplaceTheTemporaryFile) {
    TempDir folder;
    AtomicFile file(folder / "book.xlsx", 0644);
    const fs::path other = folder.writeFile("elsewhere", "written by path");
    // Another file may be renamed over the temporary path; commit then moves it to the target and
    // applies the constructor's mode, 0644.
    fs::rename(other, file.temporaryPath());
    file.commit();
    EXPECT_EQ(readFile(folder / "book.xlsx"), "written by path");
    EXPECT_EQ(modeOf(folder / "book.xlsx"), 0644u);
}

struct Refused {
    const char* what;
    std::function<fs::path(const TempDir&)> make;
    const char* reason;
};

class RefusedTarget : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedTarget, IsLeftAsItWasWithTheReason) {
    TempDir folder;
    const fs::path target = GetParam().make(folder);
    // Listed before the write to prove afterwards that nothing was added or removed.
    const auto before = fs::exists(folder.path()) ? namesIn(folder.path()) : std::vector<std::string>{};
    struct stat was {};
    // lstat looks at a link itself, so matching existence, mode and inode afterwards shows the
    // target was not replaced.
    const bool existed = ::lstat(target.c_str(), &was) == 0;
    try {
        writeFileAtomically(target, "replacement");
        ADD_FAILURE() << target << " was written";
    } catch (const FileWriteError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("cannot write " + target.string()), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
        // The error carries a nonzero error code as well as the message.
        EXPECT_TRUE(e.code()) << message;
    }
    struct stat now {};
    EXPECT_EQ(::lstat(target.c_str(), &now) == 0, existed);
    if (existed) {
        EXPECT_EQ(now.st_mode, was.st_mode);
        EXPECT_EQ(now.st_ino, was.st_ino);
    }
    EXPECT_EQ(namesIn(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTarget,
    ::testing::Values(
        Refused{"folder",
                [](const TempDir& f) {
                    fs::create_directories(f / "a-folder");
                    return f / "a-folder";
                },
                "it is a folder"},
        Refused{"fifo",
                [](const TempDir& f) {
                    ::mkfifo((f / "pipe").c_str(), 0600);
                    return f / "pipe";
                },
                "not a regular file"},
        Refused{"device", [](const TempDir&) { return fs::path("/dev/null"); }, "not a regular file"},
        Refused{"linkToADevice",
                [](const TempDir& f) {
                    fs::create_symlink("/dev/null", f / "null-link");
                    return f / "null-link";
                },
                "not a regular file"},
        Refused{"linkLoop",
                [](const TempDir& f) {
                    // Two links pointing at each other make resolution fail with the ELOOP
                    // message.
                    fs::create_symlink("loop-b", f / "loop-a");
                    fs::create_symlink("loop-a", f / "loop-b");
                    return f / "loop-a";
                },
                "Too many levels of symbolic links"},
        Refused{"missingFolder", [](const TempDir& f) { return f / "no-such-folder" / "out.txt"; },
                "No such file or directory"},
        // Not even root may create files in /proc.
        Refused{"unwritableFolder", [](const TempDir&) { return fs::path("/proc/out.txt"); },
                "cannot create a file in /proc"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(AtomicFile, ALinkStaysALinkAndItsFileIsReplacedInItsOwnFolder) {
    TempDir folder;
    const fs::path real = folder.writeFile("dotfiles/registry.json", "old");
    fs::permissions(real, static_cast<fs::perms>(0640));
    fs::create_directories(folder / "home");
    const fs::path link = folder / "home" / "registry.json";
    fs::create_symlink("../dotfiles/registry.json", link);
    const fs::path chained = folder / "home" / "chained.json";
    fs::create_symlink("registry.json", chained);

    // Writing through two chained links replaces the real file in dotfiles and keeps its 0640,
    // leaving both links in place and no temporary file in either folder.
    writeFileAtomically(chained, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chained));
    EXPECT_EQ(readFile(real), "new");
    EXPECT_EQ(modeOf(real), 0640u);
    EXPECT_EQ(namesIn(folder / "home"), (std::vector<std::string>{"chained.json", "registry.json"}));
    EXPECT_EQ(namesIn(folder / "dotfiles"), std::vector<std::string>{"registry.json"});

    // A link whose file is not there yet: the file is made where the link points.
    fs::create_symlink("../dotfiles/later.json", folder / "home" / "later.json");
    writeFileAtomically(folder / "home" / "later.json", "made");
    EXPECT_TRUE(fs::is_symlink(folder / "home" / "later.json"));
    EXPECT_EQ(readFile(folder / "dotfiles" / "later.json"), "made");
}

TEST(AtomicFile, ACopyKeepsTheSourcesBytesAndMode) {
    TempDir folder;
    std::string bytes;
    // 200000 bytes stepping by 7 through every char value, zero included.
    for (int i = 0; i < 200000; ++i) {
        bytes += static_cast<char>(i * 7);
    }
    const fs::path source = folder.writeFile("lib.so", bytes);
    fs::permissions(source, static_cast<fs::perms>(0755));
    const fs::path copy = folder.writeFile("installed/lib.so", "an older library");
    copyFileAtomically(source, copy);
    EXPECT_EQ(readFile(copy), bytes);
    EXPECT_EQ(modeOf(copy), 0755u);
    // A missing source throws and leaves the earlier copy and its folder as they were.
    EXPECT_THROW(copyFileAtomically(folder / "missing.so", copy), FileWriteError);
    EXPECT_EQ(readFile(copy), bytes);
    EXPECT_EQ(namesIn(folder / "installed"), std::vector<std::string>{"lib.so"});
}

TEST(AtomicFile, UserFileModeFollowsTheUmask) {
    // umask returns the old mask so it can be restored; with 027 set, 0666 & ~027 gives 0640.
    const mode_t previous = ::umask(027);
    EXPECT_EQ(userFileMode(), 0640u);
    ::umask(previous);
    EXPECT_EQ(userFileMode(), 0666u & ~previous);
}

}  // namespace
}  // namespace horalux::base
