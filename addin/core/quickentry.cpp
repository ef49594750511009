// The hotkey state machine, the hidden form's timer and NewEntry.
#include "addin/core/quickentry.h"

#include "addin/core/folderresolution.h"

#include <string>

namespace horalux::core {

void NewEntry(std::string_view request) {
    items::ItemKind kind;
    if (request == kTimeEntryRequest) {
        kind = items::ItemKind::TimeEntry;
    } else if (request == kExpenseRequest) {
        kind = items::ItemKind::Expense;
    } else {
        return;
    }
    try {
        const auto folder = GetFolder(kind);
        if (!folder) {
            return;
        }
        const auto item = folder->Items()->Add(items::kindDef(kind).messageClass);
        if (item) {
            item->Display();  // left unsaved: the user saves or discards it in the form
        }
    } catch (...) {
        // No folder, no item: the key press or click simply has no effect.
    }
}

QuickEntry::QuickEntry(EntryMaker newEntry) : m_newEntry(std::move(newEntry)) {}

QuickEntry::~QuickEntry() {
    remove();
}

void QuickEntry::install(const std::shared_ptr<host::KeyObserverService>& keys,
                         const std::shared_ptr<host::TimerService>& timers) {
    remove();
    m_hotkeyState = kHotkeyIdle;
    m_entryState = kEntryIdle;
    m_formLoaded = true;
    if (timers) {
        m_timer = timers->startRepeating(kEntryTimerIntervalMs, [this] { tmrStart_Timer(); });
    }
    if (keys) {
        m_keys = keys;
        m_hook = keys->install([this](const host::KeyEvent& event) { HotkeyHookProc(event); });
    }
}

void QuickEntry::remove() {
    if (m_hook != 0 && m_keys) {
        m_keys->remove(m_hook);
    }
    m_hook = 0;
    m_keys.reset();
    if (m_timer) {
        m_timer->stop();
        m_timer.reset();
    }
    m_formLoaded = false;
}

void QuickEntry::HotkeyHookProc(const host::KeyEvent& event) {
    const bool bothDown = event.shiftDown && event.ctrlDown;
    if (event.virtualKey == kVirtualKeyT && bothDown) {
        m_hotkeyState = kHotkeyTimeSeen;
    } else if (event.virtualKey == kVirtualKeyX && bothDown) {
        m_hotkeyState = kHotkeyExpenseSeen;
    } else if (m_hotkeyState == kHotkeyTimeSeen) {
        m_hotkeyState = kHotkeyTimeRequested;
    } else if (m_hotkeyState == kHotkeyExpenseSeen) {
        m_hotkeyState = kHotkeyExpenseRequested;
    }
}

void QuickEntry::tmrStart_Timer() {
    if (m_hotkeyState == kHotkeyTimeRequested && m_entryState == kEntryIdle) {
        m_entryState = kEntryTimePassing;
        m_hotkeyState = kHotkeyIdle;
    } else if (m_hotkeyState == kHotkeyExpenseRequested && m_entryState == kEntryIdle) {
        m_entryState = kEntryExpensePassing;
        m_hotkeyState = kHotkeyIdle;
    }
    // One tick passes between seeing a request and acting on it, so the releasing key event has been
    // handled by the window that had it before a new one opens.
    std::string_view request;
    switch (m_entryState) {
        case kEntryTimePassing:
            m_entryState = kEntryTimeDue;
            return;
        case kEntryExpensePassing:
            m_entryState = kEntryExpenseDue;
            return;
        case kEntryTimeDue:
            request = kTimeEntryRequest;
            break;
        case kEntryExpenseDue:
            request = kExpenseRequest;
            break;
        default:
            m_entryState = kEntryIdle;
            return;
    }
    try {
        m_newEntry(request);
    } catch (...) {
        // Both states return to idle whatever happened to the item.
    }
    m_entryState = kEntryIdle;
    m_hotkeyState = kHotkeyIdle;
}

}  // namespace horalux::core
