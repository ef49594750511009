// `horalux settings` over a settings path that holds no readable file: the user hears that the settings
// cannot be read, a write fails, and whatever stands at the path is left as it was.
#include "tests/support/process.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace horalux::cli {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFile, APathThatIsNoReadableFileIsNamedAndLeftAlone) {
    testsupport::ScopedRegistry registry;
    const fs::path folder = registry.dir() / "odd";
    fs::create_directories(folder / "a-folder");
    ASSERT_EQ(::mkfifo((folder / "a-pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", folder / "a-device");
    const struct {
        const char* name;
        fs::file_type type;
        const char* reason;
    } cases[] = {
        {"a-folder", fs::file_type::directory, "it is a folder"},
        {"a-pipe", fs::file_type::fifo, "not a regular file"},
        {"a-device", fs::file_type::symlink, "not a regular file"},
    };
    for (const auto& c : cases) {
        const fs::path path = folder / c.name;
        const testsupport::ScopedEnv user("HORALUX_USER_REGISTRY", path.string());
        // A program of its own: the note goes to the process's standard error.
        const testsupport::ProcessResult get = testsupport::runHoralux({"settings", "get", "Company_Name"});
        EXPECT_EQ(get.exitCode, 0) << c.name;
        EXPECT_EQ(get.out, "\n") << c.name;
        EXPECT_NE(get.err.find("the settings file " + path.string() + " cannot be read"), std::string::npos)
            << c.name << ": " << get.err;
        EXPECT_NE(get.err.find(c.reason), std::string::npos) << c.name << ": " << get.err;

        const testsupport::ProcessResult set =
            testsupport::runHoralux({"settings", "set", "Company_Name", "Velbrook"});
        EXPECT_EQ(set.exitCode, 1) << c.name;
        EXPECT_NE(set.err.find("could not store the user setting \"Company_Name\""), std::string::npos)
            << c.name << ": " << set.err;
        EXPECT_EQ(fs::symlink_status(path).type(), c.type) << c.name;
    }
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
}

}  // namespace
}  // namespace horalux::cli
