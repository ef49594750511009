// The version probe in process: the family of a version text, the value recorded with and without a host,
// and a machine scope that cannot be written.
#include "setup/verprobe/versionprobe.h"

#include "addin/settings/settingsstore.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

namespace horalux::setup {
namespace {

TEST(VersionFamily, TheFirstTwoCharactersDecide) {
    struct Case {
        const char* version;
        const char* family;
    };
    for (const Case& c : {Case{"9.0.0.2711", "2000"}, Case{"9.", "2000"}, Case{"10.0.4510", "XP"},
                          Case{"10", "XP"}, Case{"11.0.5510", "none"}, Case{"9", "none"}, Case{"1", "none"},
                          Case{"", "none"}, Case{" 9.0", "none"}, Case{"100", "XP"}}) {
        EXPECT_EQ(versionFamily(c.version), c.family) << c.version;
    }
}

TEST(VersionProbe, RecordsTheDesktopHostsFamily) {
    testsupport::ScopedRegistry registry;
    // The object model level, then the host's own build number.
    const std::string version = connectDesktopHost().application->Version();
    EXPECT_EQ(version.rfind("10.0.0.", 0), 0u) << version;
    EXPECT_GT(version.size(), std::string("10.0.0.").size()) << version;
    const ProbeResult result = probeVersion(connectDesktopHost);
    EXPECT_EQ(result.value, "XP");
    EXPECT_TRUE(result.recorded);
    EXPECT_EQ(settings::ReadSetting(host::SettingsScope::Machine, "Version_Outlook"), "XP");
}

TEST(VersionProbe, RecordsNoneWithoutAHost) {
    testsupport::ScopedRegistry registry;
    settings::WriteSetting(host::SettingsScope::Machine, "Version_Outlook", "XP");
    const ProbeResult result = probeVersion([] { return HostConnection{}; });
    EXPECT_EQ(result.value, "none");
    EXPECT_TRUE(result.recorded);
    EXPECT_EQ(settings::ReadSetting(host::SettingsScope::Machine, "Version_Outlook"), "none");
}

TEST(VersionProbe, AnUnwritableMachineScopeGetsNothing) {
    testsupport::ScopedRegistry registry;
    // A file where the machine file's folder should be: no process, root included, can write there.
    const auto blocked = registry.dir().writeFile("blocked", "not a folder");
    testsupport::ScopedEnv machine("HORALUX_MACHINE_REGISTRY", (blocked / "registry.json").string());
    const ProbeResult result = probeVersion(connectDesktopHost);
    EXPECT_FALSE(result.recorded);
    EXPECT_FALSE(std::filesystem::exists(blocked / "registry.json"));
    EXPECT_EQ(settings::ReadSetting(host::SettingsScope::Machine, "Version_Outlook"), "");
}

}  // namespace
}  // namespace horalux::setup
