// The explorer window and its Explorer.
#include "hosts/desktop/explorerwindow.h"

#include "hosts/desktop/commandbarmenu.h"
#include "hosts/desktop/homepageview.h"
#include "hosts/headless/commandbarmodel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeView>

#include <algorithm>
#include <iterator>

namespace horalux::desktop {
namespace {

// Store writes come in bursts (a save touches the database and its log); one refresh follows a burst.
constexpr int kRefreshDelayMs = 150;
// How far from its old row an item is looked for after a refresh of a folder shown by ids.
constexpr int kNearRowsById = 512;

}  // namespace

// Runs the desktop explorer window. The window has a folder tree, a stack showing a folder's item
// list, home page or week view, and menu commands, plus a DesktopExplorer through which automation
// reads and sets the folder shown. Choosing a tree node leads to showInList, which hands the
// folder to the list model and picks the page. Commands made by addCommand call back into the
// window from the command bars. Watched store files and polled changes by others start a
// single-shot timer, so each burst of writes gives one refresh; that refresh keeps the current
// item, selection and scroll position. The window's geometry, splitter and last folder are saved
// on close and restored at start.
DesktopExplorer::DesktopExplorer(ExplorerWindow* window)
    : m_window(window), m_commandBars(desktop::makeExplorerCommandBars()) {}

std::shared_ptr<host::MAPIFolder> DesktopExplorer::CurrentFolder() const {
    // With no window there is no folder, and the caller gets null rather than an error.
    return m_window ? m_window->currentFolder() : nullptr;
}

// Unlike showFolder, which returns false on a null folder, automation callers get an
// AutomationError for a null folder or a closed window.
void DesktopExplorer::setCurrentFolder(std::shared_ptr<host::MAPIFolder> folder) {
    if (!folder) {
        throw host::AutomationError("an explorer needs a folder to show");
    }
    if (!m_window) {
        throw host::AutomationError("the explorer window has closed");
    }
    m_window->showFolder(std::move(folder));
}

ExplorerWindow::ExplorerWindow(ExplorerServices services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)), m_list(new ItemListModel(m_services.list, this)) {
    setObjectName("explorerWindow");
    // Made before the widgets and commands, since addCommand reads the command bars of m_explorer.
    m_explorer = std::make_shared<DesktopExplorer>(this);
    buildWidgets();
    // Added before addHostCommands, so Undo is the first entry of the Edit menu, ahead of Select
    // All.
    addUndoCommand();
    addHostCommands();
    // Built after every addCommand call, because it looks up keys by control address in
    // m_shortcuts; a control with no entry gets an empty key sequence.
    m_menuBinder =
        new MenuBarBinder(menuBar(), m_explorer->CommandBars(), [this](const host::CommandBarControl& c) {
            const auto found = m_shortcuts.find(&c);
            return found == m_shortcuts.end() ? QKeySequence() : found->second;
        });
    m_refreshTimer.setSingleShot(true);
    // QTimer::start restarts a running timer, so writes at 0, 40 and 90 ms give a single refresh
    // at 240 ms.
    m_refreshTimer.setInterval(kRefreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this,
            [this] {
                // Unlike refresh(), this reloads only the list and timer state, not the folder
                // tree.
                keepSelectionAcross([this] { m_list->refresh(); });
                timesheetStoreChanged();
            });
    watchStores();
    if (m_services.othersChanged) {
        // othersChanged is polled every othersPollMs; a true result queues the same delayed
        // refresh as a file change.
        m_othersTimer.setInterval(m_services.othersPollMs);
        connect(&m_othersTimer, &QTimer::timeout, this, [this] {
            if (m_services.othersChanged()) {
                m_refreshTimer.start();
            }
        });
        m_othersTimer.start();
    }
    // Without an application service the tree stays empty, and restorePlace finds no folder in it.
    if (const auto application = m_services.application) {
        m_tree.load(*application->GetNamespace("MAPI"));
    }
    m_folderView->expandAll();
    // Must follow the tree load, since the remembered folder is looked up by its path in the tree.
    restorePlace();
}

ExplorerWindow::~ExplorerWindow() = default;

void ExplorerWindow::buildWidgets() {
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName("splitter");
    m_splitter->setChildrenCollapsible(false);

    m_folderView = new QTreeView(m_splitter);
    m_folderView->setObjectName("folderTree");
    m_folderView->setModel(m_tree.model());
    m_folderView->setHeaderHidden(true);
    m_folderView->setAccessibleName(tr("Folders"));
    m_folderView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_itemView = new QTreeView(m_splitter);
    m_itemView->setObjectName("itemList");
    m_itemView->setModel(m_list);
    m_itemView->setAccessibleName(tr("Items"));
    m_itemView->setRootIsDecorated(false);
    m_itemView->setItemsExpandable(false);
    // Every row is as high as the first, so the view never measures rows it does not show.
    m_itemView->setUniformRowHeights(true);
    m_itemView->setAlternatingRowColors(true);
    m_itemView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_itemView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itemView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemView->setSortingEnabled(true);
    m_itemView->header()->setSortIndicatorShown(true);
    m_itemView->header()->setStretchLastSection(true);

    // The stack holds the item view first, then the home page; setUpTimesheet adds the week view
    // as a third page.
    m_folderContents = new QStackedWidget(m_splitter);
    m_folderContents->setObjectName("folderContents");
    m_folderContents->addWidget(m_itemView);
    m_homePage = new HomePageView(m_folderContents);
    m_folderContents->addWidget(m_homePage);

    m_splitter->addWidget(m_folderView);
    m_splitter->addWidget(m_folderContents);
    // The folder tree keeps its width as the window grows; all extra width goes to the folder
    // contents.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({260, 740});
    setCentralWidget(m_splitter);
    setTabOrder(m_folderView, m_itemView);

    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName("itemCount");
    statusBar()->addWidget(m_countLabel);
    setUpListReading();
    setUpTimesheet();

    // Each change of the tree's current node shows that node's folder through folderChosen.
    connect(m_folderView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { folderChosen(current); });
    connect(m_itemView, &QAbstractItemView::activated, this, [this] { openSelected(); });
    connect(m_list, &QAbstractItemModel::modelReset, this, [this] { listReset(); });
    connect(m_list, &ItemListModel::readFailed, this, [this](const QString& reason) {
        // The read failure stays in the status bar for 8000 ms, then the bar clears.
        statusBar()->showMessage(tr("Cannot read the folder: %1").arg(reason), 8000);
    });

    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, 1280 by 800 is assumed.
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1280, 800);
    // Sized at 90% of the free screen, capped at 1100 by 700; a free area of 1366 by 728 gives
    // min(1100, 1229) = 1100 wide and min(700, 655) = 655 high.
    resize(std::min(1100, available.width() * 9 / 10), std::min(700, available.height() * 9 / 10));
}

std::shared_ptr<host::CommandBarControl> ExplorerWindow::addCommand(std::int32_t menuId, const char* caption,
                                                                    const char* tooltip,
                                                                    QKeySequence shortcut,
                                                                    std::function<void()> action,
                                                                    bool beginGroup) {
    // Collections here count from 1, so the first command bar's controls are searched from 1 to
    // Count for the menu with menuId.
    const auto bar = m_explorer->CommandBars()->Item(1)->Controls();
    for (std::int32_t i = 1; i <= bar->Count(); ++i) {
        const auto menu = bar->Item(i);
        if (menu->Id() != menuId) {
            continue;
        }
        // The new caption-only button goes at the end of that menu, so menu order follows the
        // order of addCommand calls.
        const auto button = menu->Controls()->Add(host::kControlButton, 0, "", std::nullopt, false);
        button->setCaption(caption);
        button->setTooltipText(tooltip);
        button->setStyle(host::kButtonCaptionOnly);
        button->setBeginGroup(beginGroup);
        // The QPointer turns null once the window is destroyed, so a click that arrives later runs
        // nothing.
        QPointer<ExplorerWindow> self(this);
        button->Click().connect([self, action = std::move(action)](const auto&, bool&) {
            if (self) {
                action();
            }
        });
        // The control's raw address is the key; MenuBarBinder reads it to show the keys next to
        // the caption.
        m_shortcuts[button.get()] = std::move(shortcut);
        return button;
    }
    // Null when no menu has menuId; callers test the result before use.
    return nullptr;
}

void ExplorerWindow::addHostCommands() {
    constexpr std::int32_t kFile = 30002, kEdit = 30003, kView = 30004, kGo = 30005, kActions = 30008;
    // The New commands are kept so updateItemCommands can enable them only for a folder that holds
    // a kind of item.
    m_newCommands.push_back(
        addCommand(kFile, "&New", "New item in this folder", QKeySequence::New, [this] { newItem(); }));
    addCommand(kFile, "&Open", "Open the selected item", QKeySequence::Open, [this] { openSelected(); });
    addCommand(kFile, "&Delete", "Delete the selected items", QKeySequence::Delete,
               [this] { deleteSelected(); });
    addCommand(
        kFile, "&Close", "Close this window", QKeySequence::Close, [this] { close(); }, true);
    addCommand(kFile, "E&xit", "Close every window and quit", QKeySequence::Quit,
               [] { QApplication::closeAllWindows(); });
    addCommand(kEdit, "Select &All", "Select every item of the list", QKeySequence::SelectAll, [this] {
        m_itemView->setFocus();
        m_itemView->selectAll();
    });
    addCommand(kView, "&Refresh", "Read the folders and items again", QKeySequence::Refresh,
               [this] { refresh(); });
    addTimesheetCommands();
    addCommand(kGo, "&Folder List", "Move to the folder list", QKeySequence(Qt::CTRL | Qt::Key_1),
               [this] { m_folderView->setFocus(); });
    addCommand(kGo, "&Item List", "Move to the item list", QKeySequence(Qt::CTRL | Qt::Key_2),
               [this] { m_itemView->setFocus(); });
    m_newCommands.push_back(
        addCommand(kActions, "New &Item", "New item in this folder", QKeySequence(), [this] { newItem(); }));
    // The Help menu starts with the host's own entry; an add-in's help goes after it, its about box last.
    addCommand(host::kHelpMenuId, "&Keyboard Shortcuts", "The keys of the program's commands", QKeySequence(),
               [this] { showShortcuts(); });
    addCommand(host::kHelpMenuId, "&About Horalux Desktop", "About this program", QKeySequence(), [this] {
        if (m_services.messages) {
            m_services.messages->messageBox(
                "Horalux desktop " + QApplication::applicationVersion().toStdString() +
                    "\nTime and expense tracking.\nBuilt with Qt " + std::string(qVersion()) + ".",
                "About Horalux Desktop", host::MessageButtons::Ok, host::MessageIcon::Information);
        }
    });
}

bool ExplorerWindow::showFolder(std::shared_ptr<host::MAPIFolder> folder) {
    if (!folder) {
        return false;
    }
    std::string id;
    try {
        // A folder whose id cannot be read is still shown, through showInList, with no tree node
        // chosen.
        id = folder->EntryID();
    } catch (const std::exception&) {
    }
    const QModelIndex node = id.empty() ? QModelIndex() : m_tree.indexOfEntryId(id);
    // If the node is already current, setCurrentIndex would emit no currentChanged, so the folder
    // is shown directly below instead.
    if (node.isValid() && node != m_folderView->currentIndex()) {
        // Choosing the node shows its folder.
        m_folderView->setCurrentIndex(node);
        m_folderView->scrollTo(node);
        return true;
    }
    showInList(std::move(folder));
    return true;
}

bool ExplorerWindow::showFolderPath(const std::string& path) {
    const QModelIndex node = m_tree.indexOfPath(path);
    if (!node.isValid()) {
        return false;
    }
    m_folderView->setCurrentIndex(node);
    m_folderView->scrollTo(node);
    return true;
}

void ExplorerWindow::folderChosen(const QModelIndex& index) {
    if (auto folder = m_tree.folderAt(index)) {
        showInList(std::move(folder));
    }
}

void ExplorerWindow::showInList(std::shared_ptr<host::MAPIFolder> folder) {
    QString name;
    // Column widths are kept by tree path; a folder outside the tree falls back to its entry id as
    // the key.
    std::string columnsKey = m_tree.pathAt(m_folderView->currentIndex());
    try {
        name = QString::fromStdString(folder->Name());
        if (columnsKey.empty()) {
            columnsKey = folder->EntryID();
        }
    } catch (const std::exception&) {
    }
    // Called before the list's folder changes, while the old folder's columns are still shown.
    keepColumnWidths();
    const bool homePage = folder && m_homePage->showHomePageOf(*folder);
    // The item view is made current first when there is no home page, so the guard in
    // showListOrWeek passes even when a home page was showing.
    m_folderContents->setCurrentWidget(homePage ? static_cast<QWidget*>(m_homePage) : m_itemView);
    m_list->setFolder(std::move(folder));
    if (!homePage) {
        showListOrWeek();
    }
    updateItemCommands();
    m_itemView->header()->setSortIndicator(m_list->sortColumn(), m_list->sortOrder());
    sizeColumns(columnsKey);
    setWindowTitle(name + " - Horalux");
    // The first row becomes current on every folder change; an empty folder leaves nothing
    // selected.
    selectRow(0);
}

void ExplorerWindow::listReset() {
    const int count = m_list->rowCount();
    // The count is written again on every reset of the model, so it follows refreshes and folder
    // changes alike.
    m_countLabel->setText(count == 1 ? tr("1 item") : tr("%1 items").arg(count));
}

void ExplorerWindow::selectRow(int row) {
    const int count = m_list->rowCount();
    if (count == 0) {
        return;
    }
    // A row past the end selects the last row: row 7 of a 5-row list selects row 4.
    const QModelIndex index = m_list->index(std::clamp(row, 0, count - 1), 0);
    m_itemView->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::vector<int> ExplorerWindow::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_itemView->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // Sorted ascending, so the front is the lowest selected row, which deleteSelected selects
    // again after a delete.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ExplorerWindow::refresh() {
    // Taken before the tree reload, while the current index still points into the old tree.
    const std::string path = m_tree.pathAt(m_folderView->currentIndex());
    {
        // The tree is rebuilt under the view; the folder shown stays until the path is found again.
        const QSignalBlocker block(m_folderView->selectionModel());
        if (const auto application = m_services.application) {
            m_tree.load(*application->GetNamespace("MAPI"));
        }
        m_folderView->expandAll();
        // If the path is gone after the reload, no node becomes current, and the list keeps the
        // folder it had.
        const QModelIndex node = m_tree.indexOfPath(path);
        if (node.isValid()) {
            m_folderView->setCurrentIndex(node);
            m_folderView->scrollTo(node);
        }
    }
    keepSelectionAcross([this] { m_list->refresh(); });
    timesheetStoreChanged();
}

void ExplorerWindow::newItem() {
    const auto folder = m_list->folder();
    // A folder that holds no kind of item (the store's root, a folder of the user's own) gets none.
    if (!folder || !m_list->kind() || !m_services.openItem) {
        return;
    }
    try {
        // The new item is opened, not saved here; an error from Add shows a message and no item is
        // opened.
        m_services.openItem(folder->Items()->Add(newItemClassOf(m_list->kind())));
    } catch (const std::exception& error) {
        if (m_services.messages) {
            m_services.messages->messageBox(
                std::string("A new item cannot be made in this folder: ") + error.what(), "Horalux",
                host::MessageButtons::Ok, host::MessageIcon::Exclamation);
        }
    }
}

void ExplorerWindow::openSelected() {
    const QModelIndex current = m_itemView->currentIndex();
    if (!current.isValid() || !m_services.openItem) {
        return;
    }
    if (const auto item = m_list->itemAt(current.row())) {
        m_services.openItem(item);
    }
}

void ExplorerWindow::deleteSelected() {
    const std::vector<int> rows = selectedRows();
    // The question needs a message service, so without one nothing is deleted.
    if (rows.empty() || !m_services.messages) {
        return;
    }
    // Items first, then deletes: deleting moves the rows that follow.
    std::vector<std::shared_ptr<host::Item>> items;
    for (const int row : rows) {
        if (auto item = m_list->itemAt(row)) {
            items.push_back(std::move(item));
        }
    }
    if (items.empty()) {
        return;
    }
    const base::RegionalSettings regional =
        m_services.list.regional ? m_services.list.regional() : base::kInvariantRegional;
    std::string question;
    try {
        // deleteQuestion may throw; a plain question that counts the items is asked instead.
        question = deleteQuestion(items, m_list->kind(), regional, m_services.list.folderOfKind);
    } catch (const std::exception&) {
        question = items.size() == 1 ? "Delete the selected item?"
                                     : "Delete " + std::to_string(items.size()) + " items?";
    }
    if (m_services.messages->messageBox(question, "Delete", host::MessageButtons::YesNo,
                                        host::MessageIcon::Question) != host::MessageResult::Yes) {
        return;
    }
    std::vector<DeletedItem> deleted;
    std::string failure;
    for (const auto& item : items) {
        try {
            // Kept before Delete and recorded only after Delete succeeds, so the undo list holds
            // exactly the items that were removed; the first failure stops the rest.
            DeletedItem kept = keepForUndo(*item, m_list->folder());
            item->Delete();
            deleted.push_back(std::move(kept));
        } catch (const std::exception& error) {
            failure = error.what();
            break;
        }
    }
    if (!deleted.empty()) {
        // A delete that removed nothing leaves the previous undo list in place.
        m_lastDeleted = std::move(deleted);
    }
    updateItemCommands();
    m_list->refresh();
    // Selects the position of the first deleted row, clamped, so the row after the deleted ones
    // becomes current.
    selectRow(rows.front());
    if (!failure.empty()) {
        m_services.messages->messageBox("The item could not be deleted: " + failure, "Horalux",
                                        host::MessageButtons::Ok, host::MessageIcon::Exclamation);
    }
}

void ExplorerWindow::undoDelete() {
    if (m_lastDeleted.empty()) {
        return;
    }
    std::vector<DeletedItem> pending = std::move(m_lastDeleted);
    // The member is cleared explicitly, since its state after the move is not relied on.
    m_lastDeleted.clear();
    std::string restoredId;
    std::string failure;
    std::size_t done = 0;
    // Items come back in deletion order; the first one restored gets selected afterwards.
    for (; done < pending.size(); ++done) {
        try {
            const auto item = restoreDeleted(pending[done]);
            if (restoredId.empty()) {
                restoredId = item->EntryID();
            }
        } catch (const std::exception& error) {
            failure = error.what();
            break;
        }
    }
    // What could not be brought back stays for another Undo.
    m_lastDeleted.assign(std::make_move_iterator(pending.begin() + static_cast<std::ptrdiff_t>(done)),
                         std::make_move_iterator(pending.end()));
    updateItemCommands();
    m_list->refresh();
    // Searched from row 0, since the restored item's position after the refresh is not known.
    if (const int row = restoredId.empty() ? -1 : rowOfEntry(restoredId, 0); row >= 0) {
        selectRow(row);
        m_itemView->scrollTo(m_list->index(row, 0));
    }
    if (!failure.empty() && m_services.messages) {
        m_services.messages->messageBox("The deleted item could not be brought back: " + failure, "Horalux",
                                        host::MessageButtons::Ok, host::MessageIcon::Exclamation);
    }
}

void ExplorerWindow::addUndoCommand() {
    constexpr std::int32_t kEdit = 30003;
    m_undoCommand = addCommand(kEdit, "&Undo", "Bring back the items of the last delete", QKeySequence::Undo,
                               [this] { undoDelete(); });
    if (m_undoCommand) {
        // Undo stays disabled until a delete leaves something to bring back.
        m_undoCommand->setEnabled(false);
    }
}

void ExplorerWindow::updateItemCommands() {
    const bool holdsItems = m_list->folder() && m_list->kind().has_value();
    for (const auto& command : m_newCommands) {
        // setEnabled is called only when the state differs from the current one.
        if (command && command->Enabled() != holdsItems) {
            command->setEnabled(holdsItems);
        }
    }
    if (m_undoCommand && m_undoCommand->Enabled() != canUndoDelete()) {
        m_undoCommand->setEnabled(canUndoDelete());
    }
}

int ExplorerWindow::rowOfEntry(const std::string& id, int near) const {
    const int count = m_list->rowCount();
    if (id.empty() || count == 0) {
        return -1;
    }
    // A near row out of range is clamped into the list.
    near = std::clamp(near, 0, count - 1);
    const auto isAt = [&](int row) {
        const auto item = m_list->itemAt(row);
        return item && item->EntryID() == id;
    };
    // Another process's write moves an item by a few rows at most: look near where it was first. A folder
    // shown by ids reads each row from the store, so the look stays near: an item gone from a million rows
    // must not cost a read of all of them.
    const int reach = m_list->readsById() ? kNearRowsById : count;
    // Rows are checked outward from near: with near 3 and 5 rows the order is 3, 4, 2, 1, 0, and
    // the loop stops once both sides are out of range. With reading by ids, rows farther than 511
    // from near are never read.
    for (int distance = 0; distance < reach; ++distance) {
        if (near + distance < count && isAt(near + distance)) {
            return near + distance;
        }
        if (distance > 0 && near - distance >= 0 && isAt(near - distance)) {
            return near - distance;
        }
        if (near + distance >= count && near - distance < 0) {
            break;
        }
    }
    return -1;
}

void ExplorerWindow::keepSelectionAcross(const std::function<void()>& change) {
    // Row -1 when no row is current; idAt then gives an empty id, and rowOfEntry finds nothing.
    const int currentRow = m_itemView->currentIndex().row();
    const auto idAt = [this](int row) {
        const auto item = row >= 0 ? m_list->itemAt(row) : nullptr;
        return item ? item->EntryID() : std::string();
    };
    const std::string currentId = idAt(currentRow);
    // A selection of the whole of a large folder is not worth finding again item by item.
    constexpr std::size_t kKeptSelection = 200;
    std::vector<std::pair<std::string, int>> selected;
    const std::vector<int> rows = selectedRows();
    if (rows.size() <= kKeptSelection) {
        for (const int row : rows) {
            // The current row is left out; it is chosen again below with ClearAndSelect, which
            // would otherwise drop it.
            if (row != currentRow) {
                selected.emplace_back(idAt(row), row);
            }
        }
    }
    // The scroll position is read before the change, which may reset the model.
    const int scroll = m_itemView->verticalScrollBar()->value();
    change();
    if (m_list->rowCount() == 0) {
        return;
    }
    const int current = rowOfEntry(currentId, currentRow);
    if (current < 0) {
        // When the current item is gone, the same row position is selected, clamped to the new
        // length, so the next item takes its place.
        selectRow(currentRow);
        m_itemView->verticalScrollBar()->setValue(scroll);
        return;
    }
    QItemSelectionModel* selection = m_itemView->selectionModel();
    selection->setCurrentIndex(m_list->index(current, 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (const auto& [id, row] : selected) {
        if (const int found = rowOfEntry(id, row); found >= 0) {
            selection->select(m_list->index(found, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // The old scroll comes back first; scrollTo then moves only if the current row is out of view.
    m_itemView->verticalScrollBar()->setValue(scroll);
    m_itemView->scrollTo(m_list->index(current, 0));
}

void ExplorerWindow::watchStores() {
    for (const std::string& file : m_services.storeFiles) {
        const QString path = QString::fromStdString(file);
        // The database changes through its write-ahead log first; the folder shows when the log appears.
        for (const QString& watched : {path, path + "-wal", QFileInfo(path).absolutePath()}) {
            // Only existing paths are added, each once. The watched directory notices a log file
            // created later, which the next call of watchStores then adds.
            if (QFileInfo::exists(watched) && !m_watcher.files().contains(watched) &&
                !m_watcher.directories().contains(watched)) {
                m_watcher.addPath(watched);
            }
        }
    }
    const auto changed = [this] {
        // A file replaced by a rename drops out of the watch; put it back.
        watchStores();
        m_refreshTimer.start();
    };
    // Earlier connections are dropped first, since changed calls this method again and would
    // otherwise add another pair of connections on each change.
    static_cast<void>(disconnect(&m_watcher, nullptr, this, nullptr));
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
}

void ExplorerWindow::restorePlace() {
    const auto read = [this](std::string_view name) {
        return m_services.readSetting ? m_services.readSetting(name) : std::string();
    };
    // A missing setting decodes to an empty array, and the default size from buildWidgets stays.
    const QByteArray geometry = QByteArray::fromBase64(QByteArray::fromStdString(read(kGeometrySetting)));
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
    }
    const QByteArray splitter = QByteArray::fromBase64(QByteArray::fromStdString(read(kSplitterSetting)));
    if (!splitter.isEmpty()) {
        m_splitter->restoreState(splitter);
    }
    // Fallbacks in order: the remembered folder path, the first home page, the time entries
    // folder, then the first tree row.
    const std::string last = read(kLastFolderSetting);
    if (!last.empty() && showFolderPath(last)) {
        return;
    }
    if (showFirstHomePage()) {
        return;
    }
    if (m_services.list.folderOfKind) {
        if (const auto entries = m_services.list.folderOfKind(items::ItemKind::TimeEntry);
            entries && showFolder(entries)) {
            return;
        }
    }
    if (m_tree.model()->rowCount() > 0) {
        m_folderView->setCurrentIndex(m_tree.model()->index(0, 0));
    }
}

// A first start (no folder remembered) opens on the home page of the first store that has one, as a new
// store's root folder does.
bool ExplorerWindow::showFirstHomePage() {
    // Only top-level rows of the tree are checked.
    for (int row = 0; row < m_tree.model()->rowCount(); ++row) {
        const QModelIndex root = m_tree.model()->index(row, 0);
        const auto folder = m_tree.folderAt(root);
        if (folder && homePageFile(*folder)) {
            // Making the root current triggers folderChosen, and showInList then shows its home
            // page.
            m_folderView->setCurrentIndex(root);
            return true;
        }
    }
    return false;
}

void ExplorerWindow::savePlace() {
    if (!m_services.writeSetting) {
        return;
    }
    m_services.writeSetting(kGeometrySetting, saveGeometry().toBase64().toStdString());
    m_services.writeSetting(kSplitterSetting, m_splitter->saveState().toBase64().toStdString());
    const std::string path = m_tree.pathAt(m_folderView->currentIndex());
    // A folder outside the tree has no path, and the folder saved earlier is kept.
    if (!path.empty()) {
        m_services.writeSetting(kLastFolderSetting, path);
    }
}

void ExplorerWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // A second close event, from Close followed by Exit for example, saves nothing and does not
    // tell the application again.
    if (m_closed) {
        return;
    }
    m_closed = true;
    savePlace();
    saveColumnWidths();
    if (m_services.application) {
        m_services.application->closeExplorer(m_explorer.get());
    }
}

void ExplorerWindow::changeEvent(QEvent* event) {
    // Only activation, not deactivation, is reported; the base handler still runs for every event.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_services.application) {
        m_services.application->activateExplorer(m_explorer.get());
    }
    QMainWindow::changeEvent(event);
}

}  // namespace horalux::desktop
