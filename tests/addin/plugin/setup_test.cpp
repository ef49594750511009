// `horalux setup` installs the add-in library and the help file into the installation folder and registers
// the installed copy; `horalux setup --unregister` removes the registration and nothing else. The demo
// installation registers its add-in the same way, in its own settings files.
#include "addin/host/registration.h"
#include "platform/registry/registry.h"
#include "tests/support/process.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

namespace horalux {
namespace {

using registry::RegValue;
using registry::Scope;
using testsupport::contains;
using testsupport::runHoralux;

// Follows the registration as a host would: the ProgID's CLSID, then that class's library value.
// Without a ProgID it gives nullopt.
std::optional<RegValue> registeredLibrary() {
    const auto clsid = registry::readRegistryValue(
        Scope::User, host::registration::progIdKey("Horalux.Connect"), host::registration::kClsidValue);
    if (!clsid) {
        return std::nullopt;
    }
    return registry::readRegistryValue(Scope::User,
                                       host::registration::classKey(std::get<std::string>(*clsid)),
                                       host::registration::kLibraryValue);
}

TEST(Setup, InstallsAndRegistersTheAddInAndUnregistersIt) {
    testsupport::ScopedRegistry env;
    // Another add-in's value is written first, to check that neither setup nor removal touches it.
    ASSERT_TRUE(registry::writeRegistryValue(Scope::User,
                                             "Software\\Microsoft\\Office\\Outlook\\Addins\\Other",
                                             "LoadBehavior", std::uint32_t{3}));
    const auto app = env.dir() / "app";
    const auto setup = runHoralux({"setup", "--app-path", app.string()});
    ASSERT_EQ(setup.exitCode, 0) << setup.err;
    EXPECT_TRUE(contains(setup.out, "registered Horalux.Connect " + (app / "libhoralux.so").string()))
        << setup.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(app / "libhoralux.so"));
    // The installed help file must match the built one in size.
    EXPECT_EQ(std::filesystem::file_size(app / "horalux.chm"), std::filesystem::file_size(HORALUX_HELP_FILE));
    EXPECT_EQ(registeredLibrary(), RegValue{(app / "libhoralux.so").string()});
    EXPECT_EQ(registry::readRegistryValue(Scope::User, host::registration::addInKey("Horalux.Connect"),
                                          "LoadBehavior"),
              RegValue{std::uint32_t{3}});

    // Running it again replaces the library and keeps one registration.
    const auto again = runHoralux({"setup", "--app-path", app.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // A second run reports the installed library as updated.
    EXPECT_TRUE(contains(again.out, "updated " + (app / "libhoralux.so").string())) << again.out;

    const auto removal = runHoralux({"setup", "--unregister"});
    ASSERT_EQ(removal.exitCode, 0) << removal.err;
    EXPECT_FALSE(registeredLibrary());
    EXPECT_FALSE(registry::registryKeyExists(Scope::User, host::registration::addInKey("Horalux.Connect")));
    // Only the add-in wrote under Software\Classes, so removal leaves no such key. The other
    // add-in's value and the installed files stay.
    EXPECT_FALSE(registry::registryKeyExists(Scope::User, "Software\\Classes"));
    EXPECT_EQ(registry::readRegistryValue(Scope::User, "Software\\Microsoft\\Office\\Outlook\\Addins\\Other",
                                          "LoadBehavior"),
              RegValue{std::uint32_t{3}});
    EXPECT_TRUE(std::filesystem::exists(app / "reports.mdb")) << "the installation stays";
}

TEST(Setup, ALibraryThatIsNoAddInIsRefused) {
    testsupport::ScopedRegistry env;
    // The file holds text and cannot load as a library, so setup must exit with 1 and register
    // nothing.
    const auto notAnAddIn = env.dir().writeFile("libother.so", "not a library");
    const auto setup =
        runHoralux({"setup", "--app-path", (env.dir() / "app").string(), "--addin", notAnAddIn.string()});
    EXPECT_EQ(setup.exitCode, 1);
    EXPECT_TRUE(contains(setup.err, "cannot load the add-in")) << setup.err;
    EXPECT_FALSE(registeredLibrary());
}

TEST(Setup, TheDemoRegistersItsAddInInItsOwnSettings) {
    testsupport::ScopedRegistry env;
    const auto demo = env.dir() / "demo";
    const auto made = runHoralux({"demo", demo.string(), "--no-pdf"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(contains(made.out, "registered Horalux.Connect " + (demo / "app" / "libhoralux.so").string()))
        << made.out;
    // The demo writes its registration into its own files, so the test's user scope gets none.
    EXPECT_FALSE(registeredLibrary()) << "the user's own settings are not touched";

    // Pointing these variables at the demo's files makes the registry reads below see the demo's
    // registration.
    testsupport::ScopedEnv user("HORALUX_USER_REGISTRY", (demo / "registry" / "user.json").string());
    testsupport::ScopedEnv machine("HORALUX_MACHINE_REGISTRY", (demo / "registry" / "machine.json").string());
    EXPECT_EQ(registeredLibrary(), RegValue{(demo / "app" / "libhoralux.so").string()});
    EXPECT_EQ(registry::readRegistryValue(Scope::User, host::registration::addInKey("Horalux.Connect"),
                                          "LoadBehavior"),
              RegValue{std::uint32_t{3}});
    EXPECT_TRUE(std::filesystem::is_regular_file(demo / "app" / "horalux.chm"));
}

}  // namespace
}  // namespace horalux
