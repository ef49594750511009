// What stands at a registry file's path: only a regular file, or a link to one, is ever written; anything
// else is left as it is, reads as empty and is reported as unreadable. The user's file is owner-only.
#include "platform/registry/registry.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace horalux::registry {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::ScopedRegistry;

constexpr std::string_view kKey = "SOFTWARE\\Velbrook\\Horalux";

// Collects the notes of the store for the lifetime of a test.
class Notes {
  public:
    Notes() : m_previous(setDamageObserver([this](const DamageNote& note) { m_notes.push_back(note); })) {}
    ~Notes() { setDamageObserver(m_previous); }
    Notes(const Notes&) = delete;
    Notes& operator=(const Notes&) = delete;
    const std::vector<DamageNote>& all() const { return m_notes; }

  private:
    std::vector<DamageNote> m_notes;
    DamageObserver m_previous;
};

class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    mode_t m_previous;
};

fs::file_type typeAt(const fs::path& path) {
    return fs::symlink_status(path).type();
}

struct NotAFileCase {
    const char* label;
    // Makes the thing at `path` (beside it, whatever it needs).
    void (*make)(const fs::path& path);
    fs::file_type type;  // what stands at the path, before and after
};

class NotAFile : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(NotAFile, IsNeitherReplacedNorWaitedOnAndIsReportedAsUnreadable) {
    ScopedRegistry env;
    const fs::path path = env.dir() / "elsewhere" / "registry.json";
    fs::create_directories(path.parent_path());
    GetParam().make(path);
    ASSERT_EQ(typeAt(path), GetParam().type);
    ScopedEnv user("HORALUX_USER_REGISTRY", path.string());
    Notes notes;

    EXPECT_FALSE(readRegistryValue(Scope::User, kKey, "A"));
    ASSERT_FALSE(notes.all().empty()) << "a read says why nothing could be read";
    EXPECT_EQ(notes.all().back().file, path);
    EXPECT_FALSE(notes.all().back().unreadable.empty());
    EXPECT_FALSE(notes.all().back().keptAs);

    const std::size_t before = notes.all().size();
    EXPECT_FALSE(writeRegistryValue(Scope::User, kKey, "A", std::string("x")));
    ASSERT_GT(notes.all().size(), before) << "a refused write says why";
    EXPECT_FALSE(notes.all().back().unreadable.empty());
    EXPECT_EQ(typeAt(path), GetParam().type) << "left as it was";
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "registry.json" || name == "registry.json.lock" || name == "target")
            << "nothing written beside it: " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotAFile,
    ::testing::Values(
        NotAFileCase{"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                     fs::file_type::fifo},
        NotAFileCase{"folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
        NotAFileCase{"linkToAPipe",
                     [](const fs::path& p) {
                         ASSERT_EQ(::mkfifo((p.parent_path() / "target").c_str(), 0600), 0);
                         fs::create_symlink("target", p);
                     },
                     fs::file_type::symlink},
        // The device itself is never touched: the link stands for it, as root would be fooled by.
        NotAFileCase{"linkToADevice", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
                     fs::file_type::symlink},
        NotAFileCase{"linkLoop", [](const fs::path& p) { fs::create_symlink("registry.json", p); },
                     fs::file_type::symlink}),
    [](const auto& row) { return std::string(row.param.label); });

TEST(Registry, ADamagedLinkedFileIsKeptAsideBesideItsTargetAndTheLinkStays) {
    ScopedRegistry env;
    const fs::path target = env.dir() / "dotfiles" / "horalux.json";
    env.dir().writeFile("dotfiles/horalux.json", "{ not json");
    fs::create_directories(env.userFile().parent_path());
    fs::create_symlink(target, env.userFile());
    Notes notes;

    ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "A", std::string("1")));
    EXPECT_TRUE(fs::is_symlink(env.userFile()));
    EXPECT_NE(readFile(target).find("\"A\""), std::string::npos);
    ASSERT_FALSE(notes.all().empty());
    ASSERT_TRUE(notes.all().back().keptAs);
    EXPECT_EQ(notes.all().back().keptAs->parent_path(), target.parent_path());
    EXPECT_EQ(readFile(*notes.all().back().keptAs), "{ not json");
    EXPECT_EQ(readRegistryValue(Scope::User, kKey, "A"), std::optional<RegValue>{std::string("1")});
}

mode_t modeOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

// The user's file holds company data and addresses: owner-only whatever the umask, also when an older
// version left it readable by others. A shared machine scope's new file stays readable by all.
TEST(Registry, TheUsersFileIsOwnerOnlyWhateverTheUmask) {
    for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        ScopedRegistry env;
        const ScopedUmask umask(mask);
        ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "A", std::string("1")));
        EXPECT_EQ(modeOf(env.userFile()), 0600u) << "umask " << mask;
        ASSERT_TRUE(writeRegistryValue(Scope::Machine, kKey, "AppPath", std::string("/opt/horalux/")));
        EXPECT_EQ(modeOf(env.machineFile()), 0644u) << "umask " << mask;

        fs::permissions(env.userFile(), fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::others_read);
        ASSERT_TRUE(writeRegistryValue(Scope::User, kKey, "B", std::string("2")));
        EXPECT_EQ(modeOf(env.userFile()), 0600u) << "umask " << mask;
    }
}

}  // namespace
}  // namespace horalux::registry
