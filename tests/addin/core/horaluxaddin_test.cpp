// The add-in's lifetime through its connection events and the host's window events: what is kept, when
// the watch moves between windows, and when everything is released.
#include "addin/core/horaluxaddin.h"
#include "addin/core/connect.h"
#include "addin/core/hostapplication.h"
#include "tests/addin/core/addinhost.h"

#include <gtest/gtest.h>

namespace horalux::core {
namespace {

using horalux::testsupport::AddInHost;

// Asserts the fully released state that a Detach must reach: every host reference the add-in holds
// is null, the shared hostApplication() is cleared, the key observer is gone, no timer runs and
// the quick-entry hook is off.
void expectDetached(const HoraluxAddIn& addIn, const AddInHost& host) {
    EXPECT_EQ(addIn.objOutlook(), nullptr);
    EXPECT_EQ(addIn.objNS(), nullptr);
    EXPECT_EQ(addIn.objExpl(), nullptr);
    EXPECT_EQ(addIn.colExpl(), nullptr);
    EXPECT_EQ(addIn.objInsp(), nullptr);
    EXPECT_EQ(addIn.colInsp(), nullptr);
    EXPECT_EQ(hostApplication(), nullptr);
    EXPECT_EQ(host.keys->observerCount(), 0U);
    // Only running timers are counted, so a timer that was created and then stopped still passes.
    EXPECT_EQ(host.timers->running(), 0U);
    EXPECT_FALSE(addIn.quickEntry().hooked());
}

// With no explorer open when the connection starts, OnConnection creates no add-in, publishes no
// object, installs no key hook and creates no timer.
TEST(AddInLifecycle, AnAutomationStartWithoutWindowsDoesNothing) {
    AddInHost host;
    Connect connect;
    connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    EXPECT_EQ(connect.addIn(), nullptr);
    EXPECT_EQ(host.instance->object(), nullptr);
    EXPECT_EQ(hostApplication(), nullptr);
    EXPECT_EQ(host.keys->installs, 0);
    EXPECT_TRUE(host.timers->entries().empty());
    // A window opened later is not taken up: the connection stays idle.
    const auto explorer = host.app->openExplorer(host.folder(""));
    // No add-in exists to take up the new window, so none is created later.
    EXPECT_EQ(connect.addIn(), nullptr);
    // Seven is the control count of a window the add-in left alone; the later test checks the same
    // count for a window that got no menu.
    EXPECT_EQ(explorer->CommandBars()->Item(1)->Controls()->Count(), 7);
    // Disconnecting a connection that never attached must still not throw.
    EXPECT_NO_THROW(connect.OnDisconnection(host::DisconnectMode::HostShutdown));
}

TEST(AddInLifecycle, ConnectionWithAWindowPublishesAttachesAndHooks) {
    AddInHost host;
    host.services.screen = std::make_shared<host::FixedScreen>(host::ScreenSize{1600, 900});
    // The instance is rebuilt after the screen is set, so that it is made from services that carry
    // the fixed 1600 by 900 screen.
    host.instance = std::make_shared<horalux::testsupport::TestAddInInstance>(host.services);
    // The explorer is opened before connecting, which is what makes OnConnection attach.
    const auto explorer = host.app->openExplorer(host.folder(""));
    Connect connect;
    connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    ASSERT_NE(connect.addIn(), nullptr);
    const HoraluxAddIn& addIn = *connect.addIn();
    EXPECT_EQ(addIn.objOutlook(), host.app);
    EXPECT_EQ(hostApplication(), host.app);
    EXPECT_NE(addIn.objNS(), nullptr);
    EXPECT_EQ(addIn.objExpl(), explorer);
    EXPECT_NE(addIn.colExpl(), nullptr);
    EXPECT_NE(addIn.colInsp(), nullptr);
    // The inspectors collection is held even though no item window is open yet.
    EXPECT_EQ(addIn.objInsp(), nullptr);
    EXPECT_EQ(addIn.progId(), "Horalux.Connect");
    // The menu button exists because an explorer was open at attach; compare the item-window-only
    // start, where it stays null.
    EXPECT_NE(addIn.buttons().NewTimeEntry, nullptr);
    EXPECT_EQ(host.keys->observerCount(), 1U);
    // Attach creates exactly one timer, ticking every 50 ms; the quick-entry tests drive it
    // through host.timers->tick().
    ASSERT_EQ(host.timers->entries().size(), 1U);
    EXPECT_EQ(host.timers->entries()[0]->intervalMs, 50);
    EXPECT_EQ(addIn.quickEntry().hotkeyState(), 0);

    // The published object is this Connect, reached by name as the forms do.
    ASSERT_NE(host.instance->object(), nullptr);
    host::Variant duration = std::string("1,5h");
    // The argument goes in as a pointer to a Variant, the late-bound calling form; "1,5h" reads as
    // 1.5 hours, which is 90 minutes.
    EXPECT_EQ(std::get<std::int32_t>(host.instance->object()->callByName("intGetDuration", {&duration})), 90);
    // The screen comes from the host's services.
    EXPECT_EQ(std::get<std::int16_t>(host.instance->object()->callByName("GetWidth", {})), 1600);
    EXPECT_EQ(connect.GetHeight(), 900);

    // Disconnection undoes everything attach did: add-in gone, hook removed, timers stopped and
    // the shared application cleared.
    connect.OnDisconnection(host::DisconnectMode::HostShutdown);
    EXPECT_EQ(connect.addIn(), nullptr);
    EXPECT_EQ(host.keys->observerCount(), 0U);
    EXPECT_EQ(host.timers->running(), 0U);
    EXPECT_EQ(hostApplication(), nullptr);
}

// The instance keeps the published object after its Connect has been destroyed, and calling
// through it must raise AutomationError.
TEST(AddInLifecycle, ThePublishedObjectOutlivingItsConnectRaisesAnAutomationError) {
    AddInHost host;
    host.app->openExplorer(host.folder(""));
    {
        Connect connect;
        connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
        connect.OnDisconnection(host::DisconnectMode::HostShutdown);
    }
    ASSERT_NE(host.instance->object(), nullptr);
    EXPECT_THROW(host.instance->object()->callByName("GetRate", {}), host::AutomationError);
}

TEST(AddInLifecycle, ClosingTheMainWindowMovesTheWatchToTheOtherExplorer) {
    AddInHost host;
    const auto main = host.app->openExplorer(host.folder(""));
    Connect connect;
    connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    const HoraluxAddIn& addIn = *connect.addIn();
    const auto second = host.app->openExplorer(host.folder("2. Expenses"));
    // Opening a second explorer while one is watched leaves the watch where it is.
    EXPECT_EQ(addIn.objExpl(), main) << "a new explorer is watched only when none is";
    // The new window gets no menu.
    EXPECT_EQ(second->CommandBars()->Item(1)->Controls()->Count(), 7);

    host.app->closeExplorer(main);
    // Closing the watched explorer moves the watch to the one still open, and the add-in stays
    // attached with its hook.
    EXPECT_EQ(addIn.objExpl(), second);
    EXPECT_EQ(addIn.objOutlook(), host.app);
    EXPECT_EQ(host.keys->observerCount(), 1U);

    // With the last explorer closed and no item window open, the add-in detaches fully.
    host.app->closeExplorer(second);
    expectDetached(addIn, host);
}

TEST(AddInLifecycle, AnExplorerClosingWhileItemWindowsStayOpenDetachesWithTheLastOfThem) {
    AddInHost host;
    const auto explorer = host.app->openExplorer(host.folder(""));
    Connect connect;
    connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    const HoraluxAddIn& addIn = *connect.addIn();
    // Item windows are opened with no item in them.
    const auto first = host.app->openInspector(nullptr);
    const auto second = host.app->openInspector(nullptr);
    // The newest item window becomes the watched one.
    EXPECT_EQ(addIn.objInsp(), second);

    host.app->closeExplorer(explorer);
    EXPECT_EQ(addIn.objExpl(), nullptr);
    // The add-in stays attached while any item window remains, even with no explorer left.
    EXPECT_EQ(addIn.objOutlook(), host.app) << "item windows are still open";

    // Closing the watched window while another stays moves the watch; the last one detaches.
    host.app->closeInspector(second);
    EXPECT_EQ(addIn.objInsp(), first);
    EXPECT_EQ(addIn.objOutlook(), host.app);
    host.app->closeInspector(first);
    expectDetached(addIn, host);
    // A second Detach (the disconnection) finds nothing and removes the hook only once.
    connect.OnDisconnection(host::DisconnectMode::HostShutdown);
    // The hook is removed by the detach on the last window close and not a second time by the
    // disconnection.
    EXPECT_EQ(host.keys->removes, 1U);
}

// Unlike an automation start, one item window alone is enough to attach, but with no explorer no
// menu button is made.
TEST(AddInLifecycle, StartedWithOnlyAnItemWindowAttachesWithoutMenuAndDetachesWhenItCloses) {
    AddInHost host;
    const auto inspector = host.app->openInspector(nullptr);
    Connect connect;
    connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    ASSERT_NE(connect.addIn(), nullptr);
    const HoraluxAddIn& addIn = *connect.addIn();
    EXPECT_EQ(addIn.objExpl(), nullptr);
    EXPECT_EQ(addIn.buttons().NewTimeEntry, nullptr);
    EXPECT_EQ(host.keys->observerCount(), 1U);
    EXPECT_EQ(addIn.objInsp(), inspector);

    // Closing the only window, an item window, detaches everything.
    host.app->closeInspector(inspector);
    expectDetached(addIn, host);
}

TEST(AddInLifecycle, NewItemWindowsReplaceTheWatchedOneAndAnExplorerOpenedLaterIsWatched) {
    AddInHost host;
    const auto inspector = host.app->openInspector(nullptr);
    Connect connect;
    connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    const HoraluxAddIn& addIn = *connect.addIn();
    const auto newer = host.app->openInspector(nullptr);
    // A new item window replaces the watched one even while one is already watched.
    EXPECT_EQ(addIn.objInsp(), newer);
    const auto explorer = host.app->openExplorer(host.folder(""));
    // An explorer opened later is watched because none was.
    EXPECT_EQ(addIn.objExpl(), explorer);
    // With an explorer open, closing item windows keeps everything.
    host.app->closeInspector(newer);
    host.app->closeInspector(inspector);
    EXPECT_EQ(addIn.objOutlook(), host.app);
    // Item windows close without detaching while an explorer is open, and the watched item window
    // is cleared.
    EXPECT_EQ(addIn.objInsp(), nullptr);
    host.app->closeExplorer(explorer);
    // Only the explorer's close, as the last window, detaches.
    expectDetached(addIn, host);
}

// An application whose calls fail where the test says, to show that no event lets an error through.
class FailingApplication : public desktop::HeadlessApplication {
  public:
    using HeadlessApplication::HeadlessApplication;
    // When failNamespace is set, this throws in place of the headless namespace; otherwise it
    // defers to the base application.
    std::shared_ptr<host::NameSpace> GetNamespace(std::string_view type) const override {
        if (failNamespace) {
            throw host::AutomationError("no namespace");
        }
        return HeadlessApplication::GetNamespace(type);
    }
    std::shared_ptr<host::Explorers> Explorers() const override {
        if (failExplorers) {
            throw host::AutomationError("no explorers");
        }
        return HeadlessApplication::Explorers();
    }
    // Both flags start false, so the application behaves as the headless one until a test sets a
    // flag.
    bool failNamespace = false;
    bool failExplorers = false;
};

TEST(AddInLifecycle, FailuresInConnectionStepsNeverReachTheHost) {
    AddInHost host;
    // Built on the host's own namespace, so the folder below resolves the same way.
    auto app = std::make_shared<FailingApplication>(host.app->GetNamespace("MAPI"));
    app->openExplorer(host.folder(""));

    app->failExplorers = true;  // the window count cannot be read: stop at step 1
    Connect unread;
    EXPECT_NO_THROW(unread.OnConnection(app, host::ConnectMode::Startup, host.instance));
    EXPECT_EQ(unread.addIn(), nullptr);
    // Nothing is published, so a later publication on the same instance can be seen.
    EXPECT_EQ(host.instance->object(), nullptr);

    app->failExplorers = false;
    app->failNamespace = true;  // Attach fails at step 2 and abandons the rest
    Connect failing;
    EXPECT_NO_THROW(failing.OnConnection(app, host::ConnectMode::Startup, host.instance));
    // The add-in is still created and published, and holds the application, but without an
    // explorers collection or key hook.
    ASSERT_NE(failing.addIn(), nullptr);
    EXPECT_EQ(failing.addIn()->objOutlook(), app);
    EXPECT_EQ(failing.addIn()->colExpl(), nullptr);
    EXPECT_EQ(host.keys->observerCount(), 0U);
    EXPECT_NE(host.instance->object(), nullptr);
    // Disconnecting after a half-finished attach still must not throw, and clears the shared
    // application.
    EXPECT_NO_THROW(failing.OnDisconnection(host::DisconnectMode::UserClosed));
    EXPECT_EQ(hostApplication(), nullptr);
}

}  // namespace
}  // namespace horalux::core
