// The first-start offer: when it is made, and what Yes and No lead to.
#include "hosts/desktop/firststart.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

namespace horalux::desktop {
namespace {

using host::MessageResult;

// Records the text of each message box in the order shown and answers every box with the one fixed
// result; it ignores caption, buttons and icon. The tests count these texts to tell how many boxes
// appeared: one for the offer, and a second when the installation fails.
class AnsweredMessages : public host::MessageService {
  public:
    explicit AnsweredMessages(MessageResult answer) : m_answer(answer) {}
    MessageResult messageBox(const std::string& text, const std::string&, host::MessageButtons,
                             host::MessageIcon) override {
        texts.push_back(text);
        return m_answer;
    }
    // Always returns no text, so any input prompt during the first start reads as cancelled.
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::vector<std::string> texts;

  private:
    MessageResult m_answer;
};

// Holds what the environment's lambdas read and what they record. The stores, registered and
// installerExit fields set up the case. The registeredLibraries and installerRuns fields show what
// offerFirstStore asked of the environment.
struct FirstStartCase {
    explicit FirstStartCase(std::shared_ptr<AnsweredMessages> answering) : messages(std::move(answering)) {}
    std::shared_ptr<AnsweredMessages> messages;
    std::vector<std::string> stores;
    bool registered = false;
    int installerExit = 0;
    std::vector<std::string> registeredLibraries;
    int installerRuns = 0;
};

class FirstStartTest : public ::testing::Test {
  protected:
    // Puts a blank store, a library and an installer in place, so every check for something to
    // install from passes. Cases that need one of these absent change the environment instead.
    FirstStartTest() {
        m_dir.writeFile("app/blank.pst", "store");
        m_dir.writeFile("app/libhoralux.so", "library");
        m_dir.writeFile("bin/storeprep", "program");
    }
    // Each lambda captures c by reference, so c must outlive the returned environment; every test
    // keeps c on its stack for the whole call. A non-zero exit code comes with the reason
    // "storeprep: disk full", which the failure test looks for.
    FirstStartEnvironment environment(FirstStartCase& c) {
        FirstStartEnvironment env;
        env.messages = c.messages;
        env.profileStores = [&c] { return c.stores; };
        // The trailing "/" lets the "no empty store" case append "missing/", which gives a folder
        // without blank.pst.
        env.appPath = (m_dir / "app").string() + "/";
        env.storeInstaller = m_dir / "bin" / "storeprep";
        env.runStoreInstaller = [&c](const std::filesystem::path&) {
            ++c.installerRuns;
            return StoreInstallerRun{c.installerExit, c.installerExit == 0 ? "" : "storeprep: disk full"};
        };
        env.addInRegistered = [&c] { return c.registered; };
        env.registerAddIn = [&c](const std::string& library) {
            c.registeredLibraries.push_back(library);
            return true;
        };
        return env;
    }
    testsupport::TempDir m_dir;
};

TEST_F(FirstStartTest, YesTurnsTheAddInOnAndInstallsTheStore) {
    // Yes leads to exactly one message, kFirstStartText. The installer runs once, and the library
    // inside the app folder is registered by its full path.
    FirstStartCase c{std::make_shared<AnsweredMessages>(MessageResult::Yes)};
    EXPECT_EQ(offerFirstStore(environment(c)), FirstStartOutcome::Installed);
    EXPECT_EQ(c.messages->texts, std::vector<std::string>{kFirstStartText});
    EXPECT_EQ(c.installerRuns, 1);
    EXPECT_EQ(c.registeredLibraries, std::vector<std::string>{(m_dir / "app" / "libhoralux.so").string()});
}

TEST_F(FirstStartTest, AnAddInAlreadyOnIsLeftAsItIs) {
    FirstStartCase c{std::make_shared<AnsweredMessages>(MessageResult::Yes)};
    c.registered = true;
    EXPECT_EQ(offerFirstStore(environment(c)), FirstStartOutcome::Installed);
    EXPECT_TRUE(c.registeredLibraries.empty());
}

TEST_F(FirstStartTest, NoInstallsNothing) {
    FirstStartCase c{std::make_shared<AnsweredMessages>(MessageResult::No)};
    EXPECT_EQ(offerFirstStore(environment(c)), FirstStartOutcome::Declined);
    EXPECT_EQ(c.installerRuns, 0);
    EXPECT_TRUE(c.registeredLibraries.empty());
}

// The second message must carry the installer's reason. The ASSERT stops the test before texts[1]
// is read when fewer than two messages were shown.
TEST_F(FirstStartTest, AFailedInstallationIsShownWithItsReason) {
    FirstStartCase c{std::make_shared<AnsweredMessages>(MessageResult::Yes)};
    c.installerExit = 1;
    EXPECT_EQ(offerFirstStore(environment(c)), FirstStartOutcome::Failed);
    ASSERT_EQ(c.messages->texts.size(), 2u);
    EXPECT_NE(c.messages->texts[1].find("storeprep: disk full"), std::string::npos) << c.messages->texts[1];
}

// Each case breaks one thing in an otherwise working environment. Every case must give NotOffered,
// with no message box and no installer run; SCOPED_TRACE names the case in any failure.
TEST_F(FirstStartTest, NotOfferedWithAStoreOrWithoutAnythingToInstallFrom) {
    struct Case {
        const char* why;
        std::function<void(FirstStartEnvironment&, FirstStartCase&)> change;
    };
    const std::vector<Case> cases = {
        {"a store in the profile",
         [](FirstStartEnvironment&, FirstStartCase& c) { c.stores = {"/home/a/s.pst"}; }},
        {"no installation", [](FirstStartEnvironment& env, FirstStartCase&) { env.appPath.clear(); }},
        {"no empty store", [](FirstStartEnvironment& env, FirstStartCase&) { env.appPath += "missing/"; }},
        {"no installer", [](FirstStartEnvironment& env, FirstStartCase&) { env.storeInstaller.clear(); }},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.why);
        FirstStartCase c{std::make_shared<AnsweredMessages>(MessageResult::Yes)};
        FirstStartEnvironment env = environment(c);
        one.change(env, c);
        EXPECT_EQ(offerFirstStore(env), FirstStartOutcome::NotOffered);
        EXPECT_TRUE(c.messages->texts.empty());
        EXPECT_EQ(c.installerRuns, 0);
    }
}

// Called with the program's folder dir/hosts/desktop, it returns an empty path when nothing is
// found. Next it finds the build tree's setup/storeprep/storeprep two levels up. A storeprep
// beside the program wins once both exist.
TEST(StoreInstallerLookup, BesideTheProgramOrInTheBuildTree) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "hosts" / "desktop");
    EXPECT_EQ(findStoreInstaller(dir / "hosts" / "desktop"), std::filesystem::path());
    dir.writeFile("setup/storeprep/storeprep", "program");
    EXPECT_EQ(findStoreInstaller(dir / "hosts" / "desktop"), dir / "setup" / "storeprep" / "storeprep");
    dir.writeFile("hosts/desktop/storeprep", "program");
    EXPECT_EQ(findStoreInstaller(dir / "hosts" / "desktop"), dir / "hosts" / "desktop" / "storeprep");
}

}  // namespace
}  // namespace horalux::desktop
