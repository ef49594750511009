// The quick-entry hotkeys: key event sequences into the host's key observer and timer ticks, and the
// items they open.
#include "addin/core/quickentry.h"
#include "addin/core/connect.h"
#include "addin/core/horaluxaddin.h"
#include "addin/settings/settingsstore.h"
#include "tests/addin/core/addinhost.h"

#include <gtest/gtest.h>

namespace horalux::core {
namespace {

using horalux::testsupport::AddInHost;

// Windows virtual-key codes for Shift, Ctrl, T, X and A.
constexpr std::int32_t kShift = 16;
constexpr std::int32_t kCtrl = 17;
constexpr std::int32_t kT = 84;
constexpr std::int32_t kX = 88;
constexpr std::int32_t kA = 65;

// One step of a case: a key event, or a timer tick (virtualKey 0).
struct Step {
    // Zero marks a timer tick and is checked by the case loop.
    std::int32_t virtualKey;
    bool keyDown;
    // The modifier flags give the state after the event; for example shiftUp reports Shift up
    // while Ctrl is still held.
    bool shiftDown;
    bool ctrlDown;
};
constexpr Step tick{0, false, false, false};
constexpr Step ctrlDown{kCtrl, true, false, true};
constexpr Step shiftDown{kShift, true, true, true};  // after Ctrl
// Shift pressed with Ctrl up, for the Shift+T case.
constexpr Step shiftOnlyDown{kShift, true, true, false};
constexpr Step tDown{kT, true, true, true};
constexpr Step tUp{kT, false, true, true};
constexpr Step xDown{kX, true, true, true};
constexpr Step xUp{kX, false, true, true};
constexpr Step shiftUp{kShift, false, false, true};
constexpr Step ctrlUp{kCtrl, false, false, false};

struct HotkeyCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> opened;  // message classes of the items opened, in order
    // Only the case whose keys are still held expects a state other than idle at the end.
    std::int16_t hotkeyAfter = kHotkeyIdle;
};

const std::string kTime = "IPM.Activity.Time Entry";
const std::string kExpense = "IPM.Activity.Expense";

TEST(QuickEntry, HotkeysOpenOneItemEachAfterTheKeysAreReleased) {
    // A request completes when the modifiers are released or another key is pressed, and the last
    // letter pressed wins, so T then X gives an expense. A tick sees the request and marks the
    // entry due, and the next tick opens the item. A request completed while an entry is due is
    // dropped, whereas one completed after the item opened is served. Ctrl or Shift alone opens
    // nothing.
    const std::vector<HotkeyCase> cases = {
        {"Ctrl+Shift+T pressed and released",
         {ctrlDown, shiftDown, tDown, tUp, shiftUp, ctrlUp, tick, tick, tick, tick},
         {kTime}},
        {"Ctrl+Shift+X pressed and released",
         {ctrlDown, shiftDown, xDown, xUp, shiftUp, ctrlUp, tick, tick, tick},
         {kExpense}},
        {"T twice while Ctrl and Shift are held",
         {ctrlDown,
          shiftDown,
          tDown,
          tUp,
          tDown,
          {kT, true, true, true},
          tUp,
          shiftUp,
          ctrlUp,
          tick,
          tick,
          tick},
         {kTime}},
        {"T then X without letting go gives one expense",
         {ctrlDown, shiftDown, tDown, xDown, xUp, shiftUp, ctrlUp, tick, tick, tick},
         {kExpense}},
        {"a request completed while one is due is dropped",
         {ctrlDown, shiftDown, tDown, tUp, shiftUp, tick, shiftDown, xDown, xUp, shiftUp, tick, tick, tick},
         {kTime}},
        {"a request completed once the first item opened is served",
         {ctrlDown, shiftDown, tDown, tUp, shiftUp, tick, tick, tick, shiftDown, xDown, xUp, shiftUp, tick,
          tick},
         {kTime, kExpense}},
        {"Ctrl+T alone",
         {ctrlDown, {kT, true, false, true}, {kT, false, false, true}, ctrlUp, tick, tick, tick},
         {}},
        {"Shift+T alone",
         {shiftOnlyDown,
          {kT, true, true, false},
          {kT, false, true, false},
          {kShift, false, false, false},
          tick,
          tick,
          tick},
         {}},
        {"the hotkey still held: nothing yet",
         {ctrlDown, shiftDown, tDown, tick, tick, tick},
         {},
         kHotkeyTimeSeen},
        {"another key releases the request",
         {ctrlDown, shiftDown, xDown, {kA, true, true, true}, tick, tick},
         {kExpense}},
    };
    for (const HotkeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh host and connection, so no key or entry state carries over from
        // the one before.
        AddInHost host;
        host.app->openExplorer(host.folder(""));
        Connect connect;
        connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
        for (const Step& step : c.steps) {
            if (step.virtualKey == 0) {
                host.timers->tick();
            } else {
                // The third field of the key event is always false in these cases.
                host.keys->send({step.virtualKey, step.keyDown, false, step.shiftDown, step.ctrlDown});
            }
        }
        std::vector<std::string> opened;
        for (const auto& item : host.displayed) {
            opened.push_back(item->MessageClass());
            // Each item is shown unsaved, as a new item.
            EXPECT_FALSE(item->Saved());
        }
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(connect.addIn()->quickEntry().hotkeyState(), c.hotkeyAfter);
        // Whatever was pressed, no entry may be left due once the ticks have run.
        EXPECT_EQ(connect.addIn()->quickEntry().entryState(), kEntryIdle);
    }
}

TEST(QuickEntry, TheItemOpensOnTheTickAfterTheOneThatSawTheRequest) {
    AddInHost host;
    host.app->openExplorer(host.folder(""));
    Connect connect;
    connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    const QuickEntry& quick = connect.addIn()->quickEntry();
    for (const Step& step : {ctrlDown, shiftDown, tDown}) {
        host.keys->send({step.virtualKey, step.keyDown, false, step.shiftDown, step.ctrlDown});
    }
    // Ctrl, Shift and T held gives kHotkeyTimeSeen, but no request yet.
    EXPECT_EQ(quick.hotkeyState(), kHotkeyTimeSeen);
    host.timers->tick();
    EXPECT_TRUE(host.displayed.empty()) << "nothing while the keys are down";
    // This release completes the request.
    host.keys->send({kShift, false, false, true, false});
    EXPECT_EQ(quick.hotkeyState(), kHotkeyTimeRequested);
    host.timers->tick();  // sees the request
    EXPECT_EQ(quick.entryState(), kEntryTimeDue);
    // Marking the entry due returns the hotkey to idle, so a new request can be recorded.
    EXPECT_EQ(quick.hotkeyState(), kHotkeyIdle);
    EXPECT_TRUE(host.displayed.empty());
    host.timers->tick();  // acts on it
    ASSERT_EQ(host.displayed.size(), 1U);
    EXPECT_EQ(quick.entryState(), kEntryIdle);
}

TEST(QuickEntry, AnUnresolvedFolderOpensNothingAndBothStatesReturnToIdle) {
    AddInHost host;
    host.app->openExplorer(host.folder(""));
    // Written before connecting, the time-entry path names a folder the store does not have.
    settings::WriteSetting(registry::Scope::User, "Path_TimeEntries", "\\Horalux\\Gone");
    Connect connect;
    connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    // Shift up completes the request, the first tick marks it due and the second finds no folder.
    for (const Step& step : {ctrlDown, shiftDown, tDown, shiftUp, tick, tick}) {
        if (step.virtualKey == 0) {
            host.timers->tick();
        } else {
            host.keys->send({step.virtualKey, step.keyDown, false, step.shiftDown, step.ctrlDown});
        }
    }
    EXPECT_TRUE(host.displayed.empty());
    EXPECT_EQ(connect.addIn()->quickEntry().entryState(), kEntryIdle);
    EXPECT_EQ(connect.addIn()->quickEntry().hotkeyState(), kHotkeyIdle);
}

// NewEntry is called directly, without any key events.
TEST(QuickEntry, NewEntryIgnoresOtherRequests) {
    AddInHost host;
    host.app->openExplorer(host.folder(""));
    Connect connect;
    connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    NewEntry("t");
    NewEntry("TX");
    NewEntry("");
    EXPECT_TRUE(host.displayed.empty());
    // Only an exact "X" opens an item; lowercase, two letters and an empty string open nothing.
    NewEntry("X");
    EXPECT_EQ(host.displayed.size(), 1U);
}

}  // namespace
}  // namespace horalux::core
