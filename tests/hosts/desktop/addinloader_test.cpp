// Add-in loading: registered add-ins found through their class registration, each test plug-in variant
// loaded or refused with a reason, and the connection events in the order add-ins expect.
#include "hosts/desktop/addinloader.h"

#include "hosts/headless/application.h"
#include "tests/hosts/desktop/desktopfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace horalux::desktop {
namespace {

using namespace horalux::testsupport;

class AddInLoaderTest : public ::testing::Test {
  protected:
    // Members are initialised in declaration order, and each one here depends on the one before
    // it: m_log needs m_fixture's folder, and m_logEnv needs m_log. Reordering the fields would
    // read a path that is not yet built.
    AddInLoaderTest()
        : m_log(m_fixture.dir() / "plugin.log"),
          m_logEnv("HORALUX_TEST_PLUGIN_LOG", m_log.string()),
          m_application(std::make_shared<Application>(nullptr)) {}

    // Splits the plug-in log into its lines. A last line without a newline is still returned, and
    // an empty log gives an empty vector.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::istringstream in(testsupport::readFile(m_log));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Supplies the temporary folder that holds the plug-in log and the registry the add-ins are
    // registered in.
    DesktopFixture m_fixture;
    std::filesystem::path m_log;
    // Points HORALUX_TEST_PLUGIN_LOG at m_log, the file whose event lines the tests compare.
    testsupport::ScopedEnv m_logEnv;
    std::shared_ptr<Application> m_application;
};

// Only the second service, the message service, is given. The expected OnConnection line reports
// messages=yes for it and explorers=0, since no window is shown here.
TEST_F(AddInLoaderTest, GoodAddInGetsItsEventsInOrderAndPublishesItsObject) {
    DesktopFixture::registerAddIn("Test.Good", TEST_PLUGIN_good);
    auto messages = std::make_shared<RecordingMessages>();
    AddInLoader loader(
        host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    // connectAll returns the problems it met, so an empty list means every registered add-in
    // connected. startupComplete comes after it, matching the order of the log lines.
    EXPECT_TRUE(loader.connectAll(m_application, host::ConnectMode::Startup).empty());
    loader.startupComplete();
    ASSERT_EQ(loader.connectedCount(), 1u);

    const auto object = loader.publishedObject("Test.Good");
    ASSERT_TRUE(object);
    host::Variant text = std::string("hello");
    // The argument goes in as a pointer to a Variant. The Echo method of the good plug-in hands it
    // back unchanged.
    EXPECT_EQ(object->callByName("Echo", {&text}), host::Variant(std::string("hello")));

    loader.shutdown();
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{
                  "OnConnection mode=1 explorers=0 inspectors=0 version=10.0 progid=Test.Good messages=yes",
                  "OnStartupComplete", "OnBeginShutdown", "OnDisconnection mode=0"}));
    // A second shutdown must leave the log at four lines, so the loader may disconnect each add-in
    // only once.
    loader.shutdown();
    EXPECT_EQ(logLines().size(), 4u) << "a second shutdown disconnects nothing again";
}

// Five broken variants and one good one are registered together. Each broken one gives one problem
// that starts with "progId: " and names its reason, and the good one still connects.
TEST_F(AddInLoaderTest, EachBrokenAddInIsRefusedWithItsReason) {
    // The file exists but is plain text, so it passes the existence check and fails only when
    // loaded.
    const auto notALibrary = m_fixture.dir().writeFile("notalib.so", "just text");
    struct Case {
        std::string progId;
        std::string library;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"Test.Missing", (m_fixture.dir() / "missing.so").string(), "does not exist"},
        {"Test.NotALibrary", notALibrary.string(), "cannot be loaded"},
        {"Test.NoEntry", TEST_PLUGIN_noentry, "no entry point DllGetClassObject"},
        {"Test.WrongContract", TEST_PLUGIN_wrongcontract, "another version of the add-in contract"},
        {"Test.Throws", TEST_PLUGIN_throws, "OnConnection failed: cannot attach"},
    };
    for (const Case& c : cases) {
        DesktopFixture::registerAddIn(c.progId, c.library);
    }
    DesktopFixture::registerAddIn("Test.Good", TEST_PLUGIN_good);
    AddInLoader loader(host::HostServices{});
    const auto problems = loader.connectAll(m_application, host::ConnectMode::Startup);

    // There is exactly one problem per broken add-in: the good one adds none, and none is reported
    // twice.
    ASSERT_EQ(problems.size(), cases.size());
    for (const Case& c : cases) {
        const auto found = std::find_if(problems.begin(), problems.end(), [&c](const std::string& problem) {
            // rfind at position 0 matches only at the start, so this is a prefix test. The ": "
            // keeps one progId from matching another that begins with it.
            return problem.rfind(c.progId + ": ", 0) == 0;
        });
        ASSERT_NE(found, problems.end()) << c.progId;
        EXPECT_NE(found->find(c.reason), std::string::npos) << *found;
    }
    EXPECT_EQ(loader.connectedCount(), 1u) << "the good add-in still loads";
}

// Test.OnDemand is registered fully and then has its LoadBehavior overwritten with 2, so it is
// left out. Test.Unclassed has only a LoadBehavior of 3 and no class keys, so it is listed with a
// problem instead of a library.
TEST_F(AddInLoaderTest, OnlyAddInsLoadedAtStartupWithAClassRegistrationAreFound) {
    DesktopFixture::registerAddIn("Test.Good", TEST_PLUGIN_good);
    DesktopFixture::registerAddIn("Test.OnDemand", TEST_PLUGIN_good);
    registry::writeRegistryValue(registry::Scope::User, host::registration::addInKey("Test.OnDemand"),
                                 "LoadBehavior", std::uint32_t{2});
    registry::writeRegistryValue(registry::Scope::User, host::registration::addInKey("Test.Unclassed"),
                                 "LoadBehavior", std::uint32_t{3});
    const auto found = registeredAddIns();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].progId, "Test.Good");
    EXPECT_EQ(found[0].library, TEST_PLUGIN_good);
    EXPECT_EQ(found[1].progId, "Test.Unclassed");
    EXPECT_EQ(found[1].problem, "its class is not registered");
}

}  // namespace
}  // namespace horalux::desktop
