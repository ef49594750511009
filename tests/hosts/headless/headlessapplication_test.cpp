// The application without a display: its namespace, explorer and inspector windows and their events.
#include "hosts/headless/headlessapplication.h"

#include "platform/store/blankstore.h"
#include "platform/store/profile.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

namespace horalux::desktop {
namespace {

using store::createBlankStore;
using store::MemoryProfileStorage;
using store::StoreNameSpace;

TEST(HeadlessApplication, OffersTheNamespaceAndWindowsAsPlainObjects) {
    horalux::testsupport::TempDir dir;
    auto store = createBlankStore(dir / "blank.pst");
    // The namespace keeps its list of stores in memory, so nothing is written to a real profile.
    auto nameSpace = std::make_shared<StoreNameSpace>(std::make_shared<MemoryProfileStorage>());
    nameSpace->AddStore((dir / "blank.pst").string());
    HeadlessApplication app(nameSpace);
    EXPECT_EQ(app.GetNamespace("MAPI"), nameSpace);
    // Only "MAPI" gives the namespace; other names throw.
    EXPECT_THROW(app.GetNamespace("LDAP"), host::AutomationError);
    EXPECT_EQ(app.ActiveExplorer(), nullptr);
    EXPECT_EQ(app.Explorers()->Count(), 0);

    std::vector<std::string> seen;
    auto explorers = app.Explorers();
    explorers->NewExplorer().connect(
        [&](std::shared_ptr<host::Explorer> e) { seen.push_back(e->CurrentFolder()->Name()); });
    auto first = app.openExplorer(store->rootFolder());
    auto second = app.openExplorer(store->rootFolder()->Folders()->Item(2));
    EXPECT_EQ(seen, (std::vector<std::string>{"Horalux", "2. Expenses"}));
    // The explorer opened last is active; closing it fires Close once and the earlier one becomes
    // active again.
    EXPECT_EQ(app.ActiveExplorer(), second);
    int closed = 0;
    second->Close().connect([&] { ++closed; });
    app.closeExplorer(second);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(app.ActiveExplorer(), first);
    first->setCurrentFolderUnreadable(true);
    // An unreadable folder makes CurrentFolder throw, yet the explorer still gives its menu bar.
    EXPECT_THROW(first->CurrentFolder(), host::AutomationError);
    EXPECT_EQ(app.ActiveExplorer()->CommandBars()->Item(1)->Type(), host::kBarTypeMenuBar);

    auto item = store->rootFolder()->Items()->Add("IPM.Activity.Time Entry");
    // An item cannot show itself here; openInspector is how an inspector is made.
    EXPECT_THROW(item->Display(), host::AutomationError);
    auto inspector = app.openInspector(item);
    EXPECT_EQ(app.Inspectors()->Count(), 1);
    EXPECT_EQ(app.Inspectors()->Item(1)->CurrentItem()->MessageClass(), "IPM.Activity.Time Entry");
}

// Event handlers are the add-in's code: one that throws must leave the windows and the caller as they were.
TEST(HeadlessApplication, ContainsEventHandlersThatThrow) {
    horalux::testsupport::TempDir dir;
    auto store = createBlankStore(dir / "blank.pst");
    // No namespace at all is accepted for an application that only opens windows.
    HeadlessApplication app(nullptr);
    // The generic lambda takes any arguments, so one throwing handler fits every event.
    const auto fail = [](auto&&...) { throw host::AutomationError("a handler failed"); };
    app.Explorers()->NewExplorer().connect(fail);
    app.Inspectors()->NewInspector().connect(fail);

    std::shared_ptr<HeadlessExplorer> explorer;
    // Open still completes and the window counts even though its NewExplorer handler threw.
    ASSERT_NO_THROW(explorer = app.openExplorer(store->rootFolder()));
    EXPECT_EQ(app.ActiveExplorer(), explorer);
    std::shared_ptr<HeadlessInspector> inspector;
    ASSERT_NO_THROW(inspector = app.openInspector(nullptr));
    EXPECT_EQ(app.Inspectors()->Count(), 1);

    explorer->Close().connect(fail);
    inspector->Close().connect(fail);
    // Close removes each window though its Close handler throws; with none left there is no active
    // explorer.
    EXPECT_NO_THROW(app.closeExplorer(explorer));
    EXPECT_NO_THROW(app.closeInspector(inspector));
    EXPECT_EQ(app.Explorers()->Count(), 0);
    EXPECT_EQ(app.Inspectors()->Count(), 0);
    EXPECT_EQ(app.ActiveExplorer(), nullptr);
}

}  // namespace
}  // namespace horalux::desktop
