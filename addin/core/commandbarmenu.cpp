// The "Hora&lux" menu and the two Help menu entries: building them in the active explorer, and what each
// button does when clicked. Every control is temporary, so the host drops them when it exits.
#include "addin/core/addindialogs.h"
#include "addin/core/clshelp.h"
#include "addin/core/folderresolution.h"
#include "addin/core/horaluxaddin.h"
#include "addin/core/hostapplication.h"
#include "addin/host/outlookcommandbars.h"
#include "addin/settings/settingsstore.h"

#include <algorithm>

namespace horalux::core {
namespace {

using host::CommandBarControl;
using ControlPtr = std::shared_ptr<CommandBarControl>;

// The caption is also how a leftover copy of the menu is recognised, by exact text.
inline constexpr std::string_view kMenuCaption = "Hora&lux";
// Position in the menu bar, passed as the 'before' index.
inline constexpr std::int32_t kMenuBefore = 4;
// Position in the Help menu, lowered by addMenuButtons when that menu has fewer entries.
inline constexpr std::int32_t kHelpEntryBefore = 2;
// Means "no position": Add then gets nullopt and appends.
inline constexpr std::int32_t kAppend = 0;
inline constexpr std::int32_t kNoFace = 0;
// Controls of our own carry no built-in command: the id the office platform gives custom controls.
inline constexpr std::int32_t kCustomControlId = 1;
inline constexpr std::string_view kHelpFile = "horalux.chm";
inline constexpr std::string_view kHelpWindow = "Main_window";

// Runs one step of a procedure whose failing steps are skipped.
template <typename Step>
void skipOnFailure(Step&& step) {
    try {
        step();
    } catch (...) {
    }
}

// Returns null when Add fails. When only the caption fails, the popup is still returned, without
// its caption.
ControlPtr addPopup(const ControlPtr& parent, std::string_view caption, std::int32_t before) {
    ControlPtr popup;
    skipOnFailure([&] {
        popup = parent->Controls()->Add(host::kControlPopup, kCustomControlId, "",
                                        before != kAppend ? std::optional(before) : std::nullopt, true);
    });
    if (popup) {
        skipOnFailure([&] { popup->setCaption(caption); });
    }
    return popup;
}

}  // namespace

void HoraluxAddIn::BuildCommandBar() {
    ControlPtr popup;
    ControlPtr helpMenu;
    skipOnFailure([&] {
        // m_objOutlook may be null, and then no explorer is used.
        const auto explorer = m_objOutlook ? m_objOutlook->ActiveExplorer() : nullptr;
        if (!explorer) {
            return;  // started with only an item window: no menu
        }
        const auto bars = explorer->CommandBars();
        // Command bar collections are 1-based.
        for (std::int32_t b = 1; b <= bars->Count(); ++b) {
            std::shared_ptr<host::CommandBar> bar;
            skipOnFailure([&] { bar = bars->Item(b); });
            // Every menu bar gets a menu. popup and helpMenu keep what was found in the last menu
            // bar processed, and the buttons go there.
            if (!bar || bar->Type() != host::kBarTypeMenuBar) {
                continue;
            }
            const auto controls = bar->Controls();
            // A copy left by an earlier connection in the same process goes first.
            skipOnFailure([&] {
                // Walks backwards so that deleting a control does not shift the indexes still to
                // be checked.
                for (std::int32_t i = controls->Count(); i >= 1; --i) {
                    const auto control = controls->Item(i);
                    if (control->Caption() == kMenuCaption) {
                        control->Delete();
                    }
                }
            });
            skipOnFailure([&] {
                popup = controls->Add(host::kControlPopup, kCustomControlId, "", kMenuBefore, true);
                popup->setCaption(kMenuCaption);
            });
            // Cleared for each bar, so a Help menu found in an earlier bar is not kept when the
            // last one has none.
            helpMenu.reset();
            skipOnFailure([&] {
                // The search stops at the first control with the Help menu's id.
                for (std::int32_t i = 1; i <= controls->Count() && !helpMenu; ++i) {
                    if (const auto control = controls->Item(i); control->Id() == host::kHelpMenuId) {
                        helpMenu = control;
                    }
                }
            });
        }
    });
    // Old connections are released before m_buttons is replaced, so no handler stays tied to
    // buttons of an earlier build. This runs even without an explorer; the buttons are then all
    // null.
    disconnectClicks();
    m_buttons = {};
    addMenuButtons(popup, helpMenu);
    connectClicks();
    // The tip is offered on every build, even when no menu could be made.
    skipOnFailure([] {
        if (const auto dialogs = addInDialogs()) {
            dialogs->offerTipOfTheDay();
        }
    });
}

void HoraluxAddIn::addMenuButtons(const ControlPtr& popup, const ControlPtr& helpMenu) {
    // Returns null for a null parent, so a missing popup or Help menu quietly leaves its buttons
    // null. connectClicks then skips them.
    const auto add = [this](const ControlPtr& parent, std::string_view caption, std::string_view tag,
                            bool beginGroup, std::int32_t before = kAppend) {
        // The tag doubles as the tooltip. The face is kNoFace, and AddButton does not apply it to
        // caption-only buttons.
        return parent ? AddButton(parent, caption, tag, tag, kNoFace, beginGroup, host::kButtonCaptionOnly,
                                  before)
                      : nullptr;
    };
    MenuButtons& b = m_buttons;
    b.NewTimeEntry = add(popup, "New T&ime Entry", "New Time Entry", false);
    b.NewExpense = add(popup, "New E&xpense", "New Expense", false);
    b.TimeEntries = add(popup, "&Time Entries", "Time Entries", true);
    b.Expenses = add(popup, "&Expenses", "Expenses", false);
    // The References submenu is null whenever the main popup is, and so are its five buttons.
    const ControlPtr references = popup ? addPopup(popup, "Re&ferences", kAppend) : nullptr;
    b.Activities = add(references, "&Activities", "Activities", false);
    b.Projects = add(references, "&Projects", "Projects", false);
    b.ExpenseTypes = add(references, "Expense &Types", "Expense Types", false);
    b.Employees = add(references, "&Employees", "Employees", false);
    b.Rates = add(references, "&Rates", "Rates", false);
    b.Reports = add(popup, "&Reports", "Reports", true);
    b.Options = add(popup, "&Options...", "Options", false);
    // Outlook's Help menu always starts with its own help; a host whose Help menu is still empty gets the
    // entry appended instead of losing it.
    std::int32_t helpBefore = kHelpEntryBefore;
    skipOnFailure([&] {
        if (helpMenu) {
            // Example: an empty Help menu (Count 0) gives 1, while one with three entries keeps 2.
            helpBefore = std::min(kHelpEntryBefore, helpMenu->Controls()->Count() + 1);
        }
    });
    b.Help = add(helpMenu, "&Horalux Help", "Horalux Help", false, helpBefore);
    // About is appended after all existing Help entries.
    b.About = add(helpMenu, "About Horalux", "About Horalux", false);
}

// Each property is set in its own step, so one that fails does not lose the rest. Null is returned
// only when Add itself fails.
ControlPtr HoraluxAddIn::AddButton(const ControlPtr& parent, std::string_view caption, std::string_view tag,
                                   std::string_view tooltip, std::int32_t faceId, bool beginGroup,
                                   std::int32_t style, std::int32_t before) {
    ControlPtr button;
    skipOnFailure([&] {
        // The tag is also given to Add as its parameter text, and the final true asks for a
        // temporary control.
        button = parent->Controls()->Add(host::kControlButton, kCustomControlId, tag,
                                         before != kAppend ? std::optional(before) : std::nullopt, true);
    });
    if (!button) {
        return nullptr;
    }
    skipOnFailure([&] { button->setCaption(caption); });
    skipOnFailure([&] { button->setTag(tag); });
    // With the caption-only style that every shown call uses, faceId is never applied.
    if (style != host::kButtonCaptionOnly) {
        skipOnFailure([&] { button->setFaceId(faceId); });
    }
    skipOnFailure([&] { button->setStyle(style); });
    skipOnFailure([&] { button->setTooltipText(tooltip); });
    skipOnFailure([&] { button->setBeginGroup(beginGroup); });
    // Lets the host load the add-in again when a button is used while the add-in is not loaded.
    skipOnFailure([&] { button->setOnAction("<!" + m_progId + ">"); });
    return button;
}

void HoraluxAddIn::connectClicks() {
    // Null buttons are skipped. Each handler runs its action inside skipOnFailure, so an exception
    // from a menu action never reaches the host. The token is kept with its button so
    // disconnectClicks can release it.
    const auto connect = [this](const ControlPtr& button, std::function<void()> action) {
        if (!button) {
            return;
        }
        skipOnFailure([&] {
            const auto token = button->Click().connect(
                [action](std::shared_ptr<CommandBarControl>, bool&) { skipOnFailure(action); });
            m_clicks.push_back({button, token});
        });
    };
    const MenuButtons& b = m_buttons;
    // NewEntry needs no instance, so these lambdas capture nothing.
    connect(b.NewTimeEntry, [] { NewEntry(kTimeEntryRequest); });
    connect(b.NewExpense, [] { NewEntry(kExpenseRequest); });
    connect(b.TimeEntries, [this] { openFolder(items::ItemKind::TimeEntry); });
    connect(b.Expenses, [this] { openFolder(items::ItemKind::Expense); });
    connect(b.Activities, [this] { openFolder(items::ItemKind::Activity); });
    connect(b.Projects, [this] { openFolder(items::ItemKind::Project); });
    connect(b.ExpenseTypes, [this] { openFolder(items::ItemKind::ExpenseType); });
    connect(b.Employees, [this] { openFolder(items::ItemKind::Employee); });
    connect(b.Rates, [this] { openFolder(items::ItemKind::Rate); });
    // The dialogs are looked up at click time, not at connect time, so windows installed later
    // still work. With none installed, the click does nothing.
    const auto withDialogs = [](void (AddInDialogs::*show)()) {
        return [show] {
            if (const auto dialogs = addInDialogs()) {
                (dialogs.get()->*show)();
            }
        };
    };
    connect(b.Reports, withDialogs(&AddInDialogs::showReports));
    connect(b.Options, withDialogs(&AddInDialogs::showOptions));
    connect(b.Help, [this] { showHelp(); });
    connect(b.About, withDialogs(&AddInDialogs::showAbout));
}

void HoraluxAddIn::disconnectClicks() {
    // A failing disconnect is skipped, and the list is cleared regardless.
    for (const ClickConnection& click : m_clicks) {
        skipOnFailure([&] { click.button->Click().disconnect(click.token); });
    }
    m_clicks.clear();
}

// Only a folder resolution failure is absorbed here. Other exceptions rise to the click handler's
// skipOnFailure.
void HoraluxAddIn::openFolder(items::ItemKind kind) {
    std::shared_ptr<host::MAPIFolder> folder;
    try {
        folder = GetFolder(kind);
    } catch (const FolderResolutionError&) {
        return;
    }
    const auto application = hostApplication();
    // Uses hostApplication() rather than m_objOutlook to find the explorer at click time.
    const auto explorer = application ? application->ActiveExplorer() : nullptr;
    // With no folder or no explorer, the click has no effect.
    if (folder && explorer) {
        explorer->setCurrentFolder(folder);
    }
}

void HoraluxAddIn::showHelp() {
    // "AppPath" ends with the folder separator, so the file name follows it directly.
    const std::string file =
        settings::ReadSetting(host::SettingsScope::Machine, "AppPath") + std::string(kHelpFile);
    // The target becomes "<AppPath>horalux.chm>Main_window". No ContextID is given, so the default
    // topic opens.
    clsHelp(m_services.help).Show(file, std::string(kHelpWindow));
}

}  // namespace horalux::core
