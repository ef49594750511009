// What the menu bar draws of a command bar model: standard menus, controls added, renamed, hidden,
// disabled and deleted at run time, group rules, and clicks raising the model's Click event.
#include "hosts/desktop/commandbarmenu.h"

#include "hosts/headless/commandbarmodel.h"

#include <gtest/gtest.h>

namespace horalux::desktop {
namespace {

// Collects the captions in order so a whole menu can be compared at once.
std::vector<std::string> captions(const std::vector<MenuEntry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) {
        result.push_back(entry.caption);
    }
    return result;
}

// Controls added through the bar at index 1 (indices start at 1) show up in describeMenuBar, so
// the tests add through it.
std::shared_ptr<host::CommandBarControls> menuBarControls(host::CommandBars& bars) {
    return bars.Item(1)->Controls();
}

// The captions keep their & mnemonics. The first entry is a popup, and the last entry's control
// carries kHelpMenuId.
TEST(CommandBarMenu, StandardMenusInOrderWithHelpLast) {
    const auto bars = desktop::makeExplorerCommandBars();
    const auto entries = describeMenuBar(*bars);
    EXPECT_EQ(captions(entries),
              (std::vector<std::string>{"&File", "&Edit", "&View", "&Go", "&Tools", "&Actions", "&Help"}));
    EXPECT_EQ(entries.back().control->Id(), host::kHelpMenuId);
    EXPECT_TRUE(entries.front().popup);
}

TEST(CommandBarMenu, FollowsAddRenameHideDisableAndDelete) {
    const auto bars = desktop::makeExplorerCommandBars();
    int changes = 0;
    // Counts change notices. There are seven changes below, and the check asks only for at least
    // five of them.
    desktop::commandBarsChanged(*bars)->connect([&changes] { ++changes; });

    // Added before position 4, the popup becomes entries[3], after &File, &Edit and &View.
    const auto popup = menuBarControls(*bars)->Add(host::kControlPopup, 0, "", 4, true);
    popup->setCaption("Hora&lux");
    const auto first = popup->Controls()->Add(host::kControlButton, 0, "", std::nullopt, true);
    first->setCaption("New T&ime Entry");
    const auto second = popup->Controls()->Add(host::kControlButton, 0, "", std::nullopt, true);
    second->setCaption("&Reports");
    second->setBeginGroup(true);
    EXPECT_GE(changes, 5);

    auto entries = describeMenuBar(*bars);
    ASSERT_EQ(entries[3].caption, "Hora&lux");
    EXPECT_EQ(captions(entries[3].children), (std::vector<std::string>{"New T&ime Entry", "&Reports"}));
    // The first child never has a separator; the second has one because of setBeginGroup.
    EXPECT_FALSE(entries[3].children[0].separatorBefore);
    EXPECT_TRUE(entries[3].children[1].separatorBefore);

    first->setCaption("New &Time Entry");
    second->setEnabled(false);
    entries = describeMenuBar(*bars);
    EXPECT_EQ(entries[3].children[0].caption, "New &Time Entry");
    EXPECT_FALSE(entries[3].children[1].enabled);

    // A hidden first entry leaves the group rule of the next one out: nothing stands above it.
    first->setVisible(false);
    entries = describeMenuBar(*bars);
    EXPECT_EQ(captions(entries[3].children), (std::vector<std::string>{"&Reports"}));
    EXPECT_FALSE(entries[3].children[0].separatorBefore);

    // Deleting the popup must raise a change notice and bring the bar back to its seven standard
    // menus.
    const int before = changes;
    popup->Delete();
    EXPECT_GT(changes, before);
    EXPECT_EQ(describeMenuBar(*bars).size(), 7u);
}

// Two handlers on one button: the first records the control and the second throws. clickControl
// still reports true and the first handler's effect stays, so the throw is contained.
TEST(CommandBarMenu, ClickRaisesTheControlsClickEventAndContainsFailures) {
    const auto bars = desktop::makeExplorerCommandBars();
    const auto button =
        menuBarControls(*bars)->Item(1)->Controls()->Add(host::kControlButton, 0, "", std::nullopt, true);
    std::shared_ptr<host::CommandBarControl> clicked;
    button->Click().connect(
        [&clicked](std::shared_ptr<host::CommandBarControl> control, bool&) { clicked = control; });
    button->Click().connect([](std::shared_ptr<host::CommandBarControl>, bool&) {
        throw host::AutomationError("the add-in failed");
    });
    EXPECT_TRUE(clickControl(button));
    EXPECT_EQ(clicked, button);
    // The first menu-bar entry, &File, is a popup, and clicking it reports false.
    EXPECT_FALSE(clickControl(menuBarControls(*bars)->Item(1)));
}

}  // namespace
}  // namespace horalux::desktop
