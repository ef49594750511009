// Draws an explorer's command bar model as its Qt menu bar and keeps the two in step: controls added,
// deleted, renamed, hidden or disabled at run time show at once; choosing an entry raises the control's
// Click event. What to draw is worked out by a plain function, tested without a display.
#pragma once

#include "addin/host/outlookcommandbars.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QAction;

namespace horalux::desktop {

// One drawn entry: a popup with its entries, or a button.
struct MenuEntry {
    std::string caption;
    std::string tooltip;
    bool popup = false;
    bool separatorBefore = false;  // the control's group rule, except on a menu's first shown entry
    bool enabled = true;
    std::shared_ptr<host::CommandBarControl> control;
    std::vector<MenuEntry> children;
};

// The shown entries of the first menu bar (type 1) of the bars, in order; hidden controls are left out.
// A control that cannot be read is left out too, so one broken control does not cost the menu.
std::vector<MenuEntry> describeMenuBar(const host::CommandBars& bars);

// Raises a button's Click event; a failing handler is contained. False when the control is no button.
bool clickControl(const std::shared_ptr<host::CommandBarControl>& control);

class MenuBarBinder : public QObject {
    Q_OBJECT
  public:
    using ShortcutOf = std::function<QKeySequence(const host::CommandBarControl&)>;

    MenuBarBinder(QMenuBar* menuBar, std::shared_ptr<host::CommandBars> bars, ShortcutOf shortcutOf = {});
    ~MenuBarBinder() override;

    // Draws the menu bar from the model now (changes are otherwise drawn once control returns to the
    // event loop, so a click handler may change the menu it was chosen from).
    void redraw();

  signals:
    void redrawn();

  private:
    void scheduleRedraw();
    void fill(QMenu& menu, const std::vector<MenuEntry>& entries);
    QAction* makeAction(const MenuEntry& entry, QObject* parent);

    QPointer<QMenuBar> m_menuBar;
    std::shared_ptr<host::CommandBars> m_bars;
    ShortcutOf m_shortcutOf;
    std::uint64_t m_token = 0;
    bool m_pending = false;
    std::vector<QPointer<QMenu>> m_menus;
};

}  // namespace horalux::desktop
