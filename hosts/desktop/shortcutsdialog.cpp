// The shortcut table: keys in one column, commands in the next, so they line up whatever the font.
#include "hosts/desktop/shortcutsdialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace horalux::desktop {
namespace {

// NativeText gives the platform's own spelling of the keys, so a standard key such as Save shows
// that platform's binding.
QString keysOf(const QKeySequence& keys) {
    return keys.toString(QKeySequence::NativeText);
}

// Room the window manager takes beside a title: icon and the minimise, maximise and close buttons.
constexpr int kTitleBarButtons = 160;

}  // namespace

// Built anew on each call, with the texts passed through QObject::tr so they follow the installed
// translation.
std::vector<ShortcutGroup> programShortcuts() {
    return {
        {QObject::tr("Anywhere in Horalux"),
         {{keysOf(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)), QObject::tr("New time entry")},
          {keysOf(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X)), QObject::tr("New expense")}}},
        {QObject::tr("Item windows"),
         {{keysOf(QKeySequence::Save), QObject::tr("Save")},
          {keysOf(QKeySequence(Qt::CTRL | Qt::Key_Return)), QObject::tr("Save and Close")},
          {keysOf(QKeySequence(Qt::Key_Escape)), QObject::tr("Close")},
          {keysOf(QKeySequence(Qt::Key_Tab)), QObject::tr("Next field")},
          {keysOf(QKeySequence(Qt::SHIFT | Qt::Key_Tab)), QObject::tr("Previous field")}}},
        {QObject::tr("Help window"), {{keysOf(QKeySequence(Qt::Key_Escape)), QObject::tr("Close")}}},
    };
}

// The tree widget serves as a flat two-level table: each non-empty group becomes a bold,
// unselectable heading spanning both columns, with its entries as selectable children.
ShortcutsDialog::ShortcutsDialog(const std::vector<ShortcutGroup>& groups, QWidget* parent)
    : QDialog(parent), m_table(new QTreeWidget(this)) {
    setObjectName("dlgShortcuts");
    setWindowTitle(tr("Keyboard Shortcuts"));
    auto* layout = new QVBoxLayout(this);
    m_table->setObjectName("tblShortcuts");
    m_table->setAccessibleName(tr("Keyboard shortcuts"));
    m_table->setColumnCount(2);
    m_table->setHeaderLabels({tr("Keys"), tr("Command")});
    m_table->setRootIsDecorated(false);
    m_table->setItemsExpandable(false);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont bold = m_table->font();
    bold.setBold(true);
    // rows counts every line shown, headings included, for the height estimate below. For example,
    // the groups of programShortcuts give 3 headings plus 2+5+1 entries, which is 11.
    int rows = 0;
    for (const ShortcutGroup& group : groups) {
        // A group with no entries is left out, so no empty heading appears.
        if (group.entries.empty()) {
            continue;
        }
        auto* heading = new QTreeWidgetItem(m_table, {group.title});
        heading->setFirstColumnSpanned(true);
        heading->setFont(0, bold);
        heading->setFlags(Qt::ItemIsEnabled);
        for (const ShortcutEntry& entry : group.entries) {
            auto* row = new QTreeWidgetItem(heading, {entry.keys, entry.command});
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            ++rows;
        }
        ++rows;
    }
    // Expanded before measuring, so that resizeColumnToContents also sees the child rows; since
    // items are not expandable, the user cannot collapse them again.
    m_table->expandAll();
    m_table->resizeColumnToContents(0);
    // Adds 24 pixels of gap after the keys column.
    m_table->header()->resizeSection(0, m_table->header()->sectionSize(0) + 24);
    m_table->resizeColumnToContents(1);
    // The width is both columns, the frame on each side, and 32 pixels more.
    const int width = m_table->header()->sectionSize(0) + m_table->header()->sectionSize(1) +
                      m_table->frameWidth() * 2 + 32;
    // The height is the header plus rows+1 lines, each the font height plus 6. For example, 11
    // rows at a 16-pixel font give 12*22 = 264 plus header and frame. The minimum is capped at
    // 560, so a longer list scrolls instead.
    const int height = m_table->header()->sizeHint().height() +
                       (rows + 1) * (m_table->fontMetrics().height() + 6) + m_table->frameWidth() * 2;
    m_table->setMinimumSize(width, std::min(height, 560));
    layout->addWidget(m_table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName("btnsShortcuts");
    // The Close button emits rejected, so it ends the dialog the same way Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Runs last, once the layout is complete.
    fitTitle(*this);
}

// needed is the title's width in the title-bar font plus a quarter, plus room for the buttons. For
// example, a 200-pixel title needs 200*5/4+160 = 410 pixels.
void fitTitle(QWidget& window) {
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int needed = metrics.horizontalAdvance(window.windowTitle()) * 5 / 4 + kTitleBarButtons;
    // A message box sizes itself from its layout and ignores a minimum width; a spacer the width of the
    // title across its grid carries the width in.
    if (auto* grid = qobject_cast<QGridLayout*>(window.layout());
        grid && qobject_cast<QMessageBox*>(&window)) {
        // The spacer goes in a new row below every existing row and spans all columns, so it
        // widens the grid without moving any cell.
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
        return;
    }
    // Only ever raises the minimum width; a wider minimum that is already set stays.
    if (window.minimumWidth() < needed) {
        window.setMinimumWidth(needed);
    }
}

}  // namespace horalux::desktop
