// Quick entry: Ctrl+Shift+T and Ctrl+Shift+X open a new time entry or expense from anywhere in the host.
// The key observer only records that a hotkey was used; the hidden form's 50 ms timer creates the item once
// the keys have been let go, so the new window never takes the keyboard while the keys are still down.
#pragma once

#include "addin/host/uiservices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace horalux::core {

// Hotkey state (process-wide in the add-in).
inline constexpr std::int16_t kHotkeyIdle = 0;
inline constexpr std::int16_t kHotkeyTimeSeen = 1;
inline constexpr std::int16_t kHotkeyExpenseSeen = 2;
inline constexpr std::int16_t kHotkeyTimeRequested = 3;
inline constexpr std::int16_t kHotkeyExpenseRequested = 4;

// Entry state of the hidden form.
inline constexpr std::int16_t kEntryIdle = 0;
inline constexpr std::int16_t kEntryTimePassing = 1;
inline constexpr std::int16_t kEntryExpensePassing = 2;
inline constexpr std::int16_t kEntryTimeDue = 3;
inline constexpr std::int16_t kEntryExpenseDue = 4;

inline constexpr int kEntryTimerIntervalMs = 50;
inline constexpr std::int32_t kVirtualKeyT = 84;
inline constexpr std::int32_t kVirtualKeyX = 88;

// The requests "T" (time entry) and "X" (expense).
inline constexpr std::string_view kTimeEntryRequest = "T";
inline constexpr std::string_view kExpenseRequest = "X";

// Creates a new unsaved item for the request in its resolved folder and shows it in its form. Any other
// request, an unresolved folder or a failing add or display does nothing. Never throws.
void NewEntry(std::string_view request);

// The hook and the hidden timer form with their two states.
class QuickEntry {
  public:
    using EntryMaker = std::function<void(std::string_view request)>;
    explicit QuickEntry(EntryMaker newEntry = NewEntry);
    ~QuickEntry();
    QuickEntry(const QuickEntry&) = delete;
    QuickEntry& operator=(const QuickEntry&) = delete;

    // Sets the hotkey state to 0, loads the hidden form (entry state 0, timer running) and installs the
    // key observer. Missing services leave that part out.
    void install(const std::shared_ptr<host::KeyObserverService>& keys,
                 const std::shared_ptr<host::TimerService>& timers);
    // Removes the observer, then unloads the form (the timer stops). Harmless when nothing is installed.
    void remove();

    // The hook procedure: records a hotkey, or turns a seen hotkey into a request on the next other key
    // event. Key-down, key-up and repeats alike; the event always goes on to the host.
    void HotkeyHookProc(const host::KeyEvent& event);
    // The hidden form's timer.
    void tmrStart_Timer();

    std::int16_t hotkeyState() const { return m_hotkeyState; }
    std::int16_t entryState() const { return m_entryState; }
    bool hooked() const { return m_hook != 0; }
    bool formLoaded() const { return m_formLoaded; }

  private:
    EntryMaker m_newEntry;
    std::int16_t m_hotkeyState = kHotkeyIdle;
    std::int16_t m_entryState = kEntryIdle;
    std::shared_ptr<host::KeyObserverService> m_keys;
    host::KeyObserverService::Token m_hook = 0;
    std::unique_ptr<host::Timer> m_timer;
    bool m_formLoaded = false;
};

}  // namespace horalux::core
