// Command bars to Qt menus. Every change of the model redraws the whole bar on the next turn of the event
// loop: menus are small, and a redraw never runs inside the click that caused it.
#include "hosts/desktop/commandbarmenu.h"

#include "hosts/headless/commandbarmodel.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace horalux::desktop {
namespace {

// Walks the controls by 1-based index up to Count() and builds one entry per shown control,
// following popups into their own controls. A control whose read throws is dropped while its
// siblings are still read. At depth 8 a popup is still listed, but its deeper controls come back
// as an empty list.
std::vector<MenuEntry> describeControls(const host::CommandBarControls& controls, int depth) {
    std::vector<MenuEntry> entries;
    // Popups inside popups are rare; the bound stops a model that contains itself.
    if (depth > 8) {
        return entries;
    }
    for (std::int32_t i = 1; i <= controls.Count(); ++i) {
        try {
            auto control = controls.Item(i);
            // Hidden controls are skipped before anything else is read, so `entries` holds only
            // shown entries, which is what the separator rule below counts on.
            if (!control->Visible()) {
                continue;
            }
            MenuEntry entry;
            entry.caption = control->Caption();
            entry.tooltip = control->TooltipText();
            entry.popup = control->Type() == host::kControlPopup;
            // The group rule is dropped when nothing has been shown yet: a first shown control
            // with BeginGroup gets no separator above it, even if hidden controls come before it.
            entry.separatorBefore = control->BeginGroup() && !entries.empty();
            entry.enabled = control->Enabled();
            if (entry.popup) {
                entry.children = describeControls(*control->Controls(), depth + 1);
            }
            // The entry is pushed only after every read has succeeded, so a throw part way leaves
            // no half-filled entry. The control travels with it so that the action can click it
            // later.
            entry.control = std::move(control);
            entries.push_back(std::move(entry));
        } catch (const std::exception&) {
        }
    }
    return entries;
}

}  // namespace

// Only the first bar whose type is the menu bar type is drawn. A throw while scanning the bars
// gives an empty list, and redraw then leaves the bar empty.
std::vector<MenuEntry> describeMenuBar(const host::CommandBars& bars) {
    try {
        for (std::int32_t i = 1; i <= bars.Count(); ++i) {
            const auto bar = bars.Item(i);
            if (bar->Type() == host::kBarTypeMenuBar) {
                return describeControls(*bar->Controls(), 0);
            }
        }
    } catch (const std::exception&) {
    }
    return {};
}

// Returns true once the Click event has been raised, whether or not a handler threw. Popups and
// other types are refused without raising anything.
bool clickControl(const std::shared_ptr<host::CommandBarControl>& control) {
    if (!control || control->Type() != host::kControlButton) {
        return false;
    }
    bool cancelDefault = false;
    try {
        control->Click().fire(control, cancelDefault);
    } catch (const std::exception&) {
        // A handler's failure is the add-in's; the menu goes on working.
    }
    return true;
}

// The binder is parented to the menu bar, so Qt deletes it with the bar.
MenuBarBinder::MenuBarBinder(QMenuBar* menuBar, std::shared_ptr<host::CommandBars> bars,
                             ShortcutOf shortcutOf)
    : QObject(menuBar), m_menuBar(menuBar), m_bars(std::move(bars)), m_shortcutOf(std::move(shortcutOf)) {
    if (auto* changed = desktop::commandBarsChanged(*m_bars)) {
        // The subscription can outlive this object until the destructor disconnects it; the
        // QPointer turns a late call into nothing.
        QPointer<MenuBarBinder> self(this);
        m_token = changed->connect([self] {
            if (self) {
                self->scheduleRedraw();
            }
        });
    }
    // Draws at once, so the bar is filled before any change arrives.
    redraw();
}

MenuBarBinder::~MenuBarBinder() {
    if (auto* changed = desktop::commandBarsChanged(*m_bars)) {
        changed->disconnect(m_token);
    }
}

// Many model changes in one turn of the event loop give one redraw, because m_pending holds back
// further timers until redraw runs. The timer is tied to `this`, so it does not fire after the
// binder is gone.
void MenuBarBinder::scheduleRedraw() {
    if (m_pending) {
        return;
    }
    m_pending = true;
    QTimer::singleShot(0, this, [this] { redraw(); });
}

void MenuBarBinder::redraw() {
    // Cleared first, so a change raised while drawing schedules a new redraw.
    m_pending = false;
    if (!m_menuBar) {
        return;
    }
    // The old top-level menus are parented to the bar, so clearing the bar does not delete them;
    // they are tracked in m_menus and deleted here. deleteLater keeps a menu alive until control
    // returns to the event loop.
    m_menuBar->clear();
    for (const auto& menu : m_menus) {
        if (menu) {
            // Its actions go now, so their shortcuts never clash with the new ones.
            menu->clear();
            menu->deleteLater();
        }
    }
    m_menus.clear();
    for (const MenuEntry& entry : describeMenuBar(*m_bars)) {
        if (entry.popup && entry.children.empty()) {
            // A menu with nothing in it (Tools until an add-in adds to it) is left out, not shown greyed.
            continue;
        }
        if (entry.popup) {
            auto* menu = new QMenu(QString::fromStdString(entry.caption), m_menuBar);
            // The '&' mnemonic marks are stripped from the object name, so a caption of "&Tools"
            // gives "menu_Tools".
            menu->setObjectName("menu_" + QString::fromStdString(entry.caption).remove('&'));
            menu->setEnabled(entry.enabled);
            fill(*menu, entry.children);
            m_menuBar->addMenu(menu);
            // Only top-level menus are tracked; submenus made by QMenu::addMenu belong to their
            // parent menu and go with it.
            m_menus.emplace_back(menu);
        } else {
            m_menuBar->addAction(makeAction(entry, m_menuBar));
        }
    }
    emit redrawn();
}

// Unlike the bar itself, empty popups nested in a menu are still added, as empty submenus.
void MenuBarBinder::fill(QMenu& menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        if (entry.separatorBefore) {
            menu.addSeparator();
        }
        if (entry.popup) {
            QMenu* sub = menu.addMenu(QString::fromStdString(entry.caption));
            sub->setObjectName("menu_" + QString::fromStdString(entry.caption).remove('&'));
            sub->setEnabled(entry.enabled);
            fill(*sub, entry.children);
        } else {
            menu.addAction(makeAction(entry, &menu));
        }
    }
}

// The lambda holds its own shared_ptr to the control, so the control stays alive and clickable for
// as long as the action exists, which is until the next redraw.
QAction* MenuBarBinder::makeAction(const MenuEntry& entry, QObject* parent) {
    auto* action = new QAction(QString::fromStdString(entry.caption), parent);
    action->setObjectName("action_" + QString::fromStdString(entry.caption).remove('&'));
    action->setToolTip(QString::fromStdString(entry.tooltip));
    action->setStatusTip(QString::fromStdString(entry.tooltip));
    action->setEnabled(entry.enabled);
    if (m_shortcutOf) {
        action->setShortcut(m_shortcutOf(*entry.control));
    }
    connect(action, &QAction::triggered, this, [control = entry.control] { clickControl(control); });
    return action;
}

}  // namespace horalux::desktop
