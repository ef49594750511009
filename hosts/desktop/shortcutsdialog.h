// Help > Keyboard Shortcuts: every key of the program in a two-column table, grouped by where it works.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QTreeWidget;

namespace horalux::desktop {

struct ShortcutEntry {
    QString keys;     // as the platform writes them: "Ctrl+Shift+T"
    QString command;  // the command's caption without its mnemonic
};

struct ShortcutGroup {
    QString title;  // where the keys work: "Anywhere in Horalux", "Item windows"
    std::vector<ShortcutEntry> entries;
};

// The keys that work beyond the main window's menus: quick entry from every window, the item windows'
// commands and help's.
std::vector<ShortcutGroup> programShortcuts();

class ShortcutsDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ShortcutsDialog(const std::vector<ShortcutGroup>& groups, QWidget* parent = nullptr);
    QTreeWidget* table() const { return m_table; }

  private:
    QTreeWidget* m_table;
};

// Widens a dialog so its whole title shows in the window manager's title bar beside its buttons.
void fitTitle(QWidget& window);

}  // namespace horalux::desktop
