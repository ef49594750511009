// The in-memory command bars: positions of added controls, popups and buttons, Delete, and Click.
#include "hosts/headless/commandbarmodel.h"

#include <gtest/gtest.h>

namespace horalux::host {
namespace {

using desktop::isTemporary;
using desktop::makeExplorerCommandBars;

// Count and Item are 1-based; captions keep their "&" so accelerators are compared too.
std::string captions(CommandBarControls& controls) {
    std::string result;
    for (std::int32_t i = 1; i <= controls.Count(); ++i) {
        result += (i > 1 ? "|" : "") + controls.Item(i)->Caption();
    }
    return result;
}

TEST(CommandBarModel, TheMenuBarHoldsTheStandardMenusWithHelpAs30010) {
    auto bars = makeExplorerCommandBars();
    // The explorer has exactly one bar; asking for a second throws AutomationError and gives no
    // null.
    ASSERT_EQ(bars->Count(), 1);
    auto bar = bars->Item(1);
    EXPECT_EQ(bar->Type(), kBarTypeMenuBar);
    EXPECT_EQ(captions(*bar->Controls()), "&File|&Edit|&View|&Go|&Tools|&Actions|&Help");
    // Help is the seventh control and carries kHelpMenuId.
    EXPECT_EQ(bar->Controls()->Item(7)->Id(), kHelpMenuId);
    EXPECT_THROW(bars->Item(2), AutomationError);
}

TEST(CommandBarModel, AddPlacesControlsBeforeAPositionOrAtTheEnd) {
    auto controls = makeExplorerCommandBars()->Item(1)->Controls();
    // The fourth argument 4 puts the popup before &Go, making it the fourth control; the fifth,
    // true, makes it temporary, which the built-in menus are not.
    auto popup = controls->Add(kControlPopup, 0, "", 4, true);
    popup->setCaption("Hora&lux");
    EXPECT_EQ(captions(*controls), "&File|&Edit|&View|Hora&lux|&Go|&Tools|&Actions|&Help");
    EXPECT_TRUE(isTemporary(*popup));
    EXPECT_FALSE(isTemporary(*controls->Item(1)));
    auto first = popup->Controls()->Add(kControlButton, 0, "New Time Entry", std::nullopt, true);
    first->setCaption("New T&ime Entry");
    popup->Controls()->Add(kControlButton, 0, "Reports", std::nullopt, true)->setCaption("&Reports");
    // Position 1 puts Top first; nullopt appends after the rest.
    popup->Controls()->Add(kControlButton, 0, "Top", 1, true)->setCaption("Top");
    EXPECT_EQ(captions(*popup->Controls()), "Top|New T&ime Entry|&Reports");
    EXPECT_EQ(first->Parameter(), "New Time Entry");
    // Position 5 is past the end of three controls and throws; so does control type 3.
    EXPECT_THROW(popup->Controls()->Add(kControlButton, 0, "", 5, true), AutomationError);
    EXPECT_THROW(popup->Controls()->Add(3, 0, "", std::nullopt, true), AutomationError);
    // Delete takes only the popup away and leaves the standard menus as they were.
    popup->Delete();
    EXPECT_EQ(captions(*controls), "&File|&Edit|&View|&Go|&Tools|&Actions|&Help");
}

TEST(CommandBarModel, ButtonsHaveStyleFaceAndClickPopupsHaveControls) {
    auto help = makeExplorerCommandBars()->Item(1)->Controls()->Item(7);
    auto button = help->Controls()->Add(kControlButton, 0, "About Horalux", std::nullopt, true);
    button->setStyle(kButtonCaptionOnly);
    button->setFaceId(59);
    EXPECT_EQ(button->Style(), kButtonCaptionOnly);
    EXPECT_EQ(button->FaceId(), 59);
    // A button has no Controls, and a popup has no Style and cannot be clicked; each throws
    // AutomationError.
    EXPECT_THROW(button->Controls(), AutomationError);
    EXPECT_THROW(help->Style(), AutomationError);
    EXPECT_THROW(help->Click(), AutomationError);

    std::vector<std::string> clicked;
    // The handler gets the control and a cancel flag by reference; connect returns a token for
    // disconnect.
    const auto token = button->Click().connect([&](std::shared_ptr<CommandBarControl> control, bool& cancel) {
        clicked.push_back(control->Parameter());
        EXPECT_FALSE(cancel);
    });
    bool cancel = false;
    button->Click().fire(button, cancel);
    button->Click().disconnect(token);
    // After disconnect this second fire reaches no handler, so only one parameter is recorded.
    button->Click().fire(button, cancel);
    EXPECT_EQ(clicked, std::vector<std::string>{"About Horalux"});
}

TEST(Event, HandlersMayDisconnectWhileFiring) {
    Event<int> event;
    std::vector<int> seen;
    Event<int>::Token second = 0;
    event.connect([&](int v) {
        seen.push_back(v);
        // The second handler is taken out during the first fire: it is never called, not even in
        // that fire, so seen holds only 1 and 2.
        event.disconnect(second);
    });
    second = event.connect([&](int v) { seen.push_back(v * 10); });
    event.fire(1);
    event.fire(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(event.handlerCount(), 1u);
}

}  // namespace
}  // namespace horalux::host
