// The explorer window: the folder tree of every store, the current folder's items, and the menu bar drawn
// from the window's command bar model, with the host's own commands (New, Open, Delete, Refresh, Close,
// Exit). Wrapped as an Explorer for the add-in; the list follows what other processes write to the store.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/host/uiservices.h"
#include "base/clock.h"
#include "hosts/desktop/deletion.h"
#include "hosts/desktop/foldertree.h"
#include "hosts/desktop/itemlistmodel.h"
#include "hosts/headless/application.h"

#include <QFileSystemWatcher>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QSplitter;
class QStackedWidget;
class QTreeView;

namespace horalux::desktop {

class ExplorerWindow;
class HomePageView;
class MenuBarBinder;
class TimerStatusWidget;
class WeekView;

struct ExplorerServices {
    std::shared_ptr<Application> application;
    std::shared_ptr<host::MessageService> messages;
    // Opens an item in its window.
    std::function<void(std::shared_ptr<host::Item>)> openItem;
    ListEnvironment list;
    // The store files whose changes the list follows.
    std::vector<std::string> storeFiles;
    // Whether someone changed a team store since the last call; the list asks every `othersPollMs`.
    std::function<bool()> othersChanged;
    int othersPollMs = 2000;
    // Where window geometry and the last folder are kept; empty functions keep nothing.
    std::function<std::string(std::string_view)> readSetting;
    std::function<void(std::string_view, std::string_view)> writeSetting;
    // Added for the running timer and the week view: what the status bar's timer ticks with and the local
    // time; empty members mean Qt's timers and the system clock.
    std::shared_ptr<host::TimerService> timers;
    base::Clock clock;
};

// User-scope values under the product key in which the explorer remembers its place.
inline constexpr std::string_view kGeometrySetting = "Desktop_ExplorerGeometry";
inline constexpr std::string_view kSplitterSetting = "Desktop_ExplorerSplitter";
inline constexpr std::string_view kLastFolderSetting = "Desktop_LastFolder";
// Column widths the user gave each folder's list: a JSON object of folder path -> widths.
inline constexpr std::string_view kColumnWidthsSetting = "Desktop_ColumnWidths";
// "1" while the time entries folder is shown as a week timesheet.
inline constexpr std::string_view kWeekViewSetting = "Desktop_WeekView";

// The Explorer of one window; after the window has gone it shows no folder.
class DesktopExplorer : public host::Explorer {
  public:
    explicit DesktopExplorer(ExplorerWindow* window);
    std::shared_ptr<host::MAPIFolder> CurrentFolder() const override;
    void setCurrentFolder(std::shared_ptr<host::MAPIFolder> folder) override;
    std::shared_ptr<host::CommandBars> CommandBars() const override { return m_commandBars; }
    host::Event<>& Close() override { return m_close; }

  private:
    QPointer<ExplorerWindow> m_window;
    std::shared_ptr<host::CommandBars> m_commandBars;
    host::Event<> m_close;
};

class ExplorerWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit ExplorerWindow(ExplorerServices services, QWidget* parent = nullptr);
    ~ExplorerWindow() override;

    std::shared_ptr<DesktopExplorer> explorer() const { return m_explorer; }
    std::shared_ptr<host::MAPIFolder> currentFolder() const { return m_list->folder(); }
    // Shows the folder (selected in the tree when it is there). False for none.
    bool showFolder(std::shared_ptr<host::MAPIFolder> folder);
    // Shows the folder at the path ("\Horalux\1. Time Entries"); false when there is none.
    bool showFolderPath(const std::string& path);

    ItemListModel* listModel() const { return m_list; }
    FolderTree& folderTree() { return m_tree; }
    QTreeView* itemView() const { return m_itemView; }
    QTreeView* folderView() const { return m_folderView; }
    TimerStatusWidget* timerStatus() const { return m_timer; }
    WeekView* weekView() const { return m_week; }
    // Whether the time entries folder is shown as a week (View > Week).
    bool weekChosen() const { return m_weekChosen; }
    void setWeekChosen(bool on);

  public slots:
    // Reads the stores again: folders, and the current folder's items; the selection stays where it was.
    void refresh();
    void newItem();
    void openSelected();
    void deleteSelected();
    // Brings back the items of the last delete (since the desktop started), in their folders.
    void undoDelete();
    // Whether Undo has a delete to bring back.
    bool canUndoDelete() const { return !m_lastDeleted.empty(); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildWidgets();
    void addHostCommands();
    std::shared_ptr<host::CommandBarControl> addCommand(std::int32_t menuId, const char* caption,
                                                        const char* tooltip, QKeySequence shortcut,
                                                        std::function<void()> action,
                                                        bool beginGroup = false);
    // Edit > Undo, first in its menu.
    void addUndoCommand();
    // New only where the folder holds a kind of item; Undo only while there is a delete to undo.
    void updateItemCommands();
    // Runs `change` (which reads the list again) and keeps the same items selected, by their ids, with
    // the current one in view; where the current item has gone, the row it was on.
    void keepSelectionAcross(const std::function<void()>& change);
    // The row of the item with that id, looked for outward from `near`; -1 when it is not in the list.
    int rowOfEntry(const std::string& id, int near) const;
    // The window's commands that have keys, in menu order: "Ctrl+N  New", one a line.
    std::string shortcutList() const;
    void folderChosen(const QModelIndex& index);
    void showInList(std::shared_ptr<host::MAPIFolder> folder);
    void listReset();
    void watchStores();
    void restorePlace();
    void savePlace();
    bool showFirstHomePage();
    void selectRow(int row);
    std::vector<int> selectedRows() const;

    // The list's column widths and the status bar's totals (explorerlist.cpp).
    void setUpListReading();
    void sizeColumns(const std::string& folderKey);
    void keepColumnWidths();
    void saveColumnWidths();
    void showTotals();
    // Help > Keyboard Shortcuts: this window's keys in menu order, then the program's other keys.
    void showShortcuts();
    // The running timer in the status bar and toolbar, and the week view of time entries (explorertimesheet.cpp).
    void setUpTimesheet();
    void addTimesheetCommands();
    // The week in place of the list when it is chosen and the folder holds time entries.
    void showListOrWeek();
    void timesheetStoreChanged();
    TimerStatusWidget* m_timer = nullptr;
    QAction* m_timerAction = nullptr;
    WeekView* m_week = nullptr;
    bool m_weekChosen = false;
    std::string m_columnsKey;
    std::map<std::string, std::vector<int>> m_columnWidths;
    bool m_columnWidthsRead = false;
    QLabel* m_totalsLabel = nullptr;

    ExplorerServices m_services;
    std::shared_ptr<DesktopExplorer> m_explorer;
    FolderTree m_tree;
    ItemListModel* m_list;
    QSplitter* m_splitter = nullptr;
    QTreeView* m_folderView = nullptr;
    QTreeView* m_itemView = nullptr;
    // The item list, or in its place the folder's home page.
    QStackedWidget* m_folderContents = nullptr;
    HomePageView* m_homePage = nullptr;
    QLabel* m_countLabel = nullptr;
    MenuBarBinder* m_menuBinder = nullptr;
    std::map<const host::CommandBarControl*, QKeySequence> m_shortcuts;
    std::vector<std::shared_ptr<host::CommandBarControl>> m_newCommands;
    std::shared_ptr<host::CommandBarControl> m_undoCommand;
    std::vector<DeletedItem> m_lastDeleted;
    QFileSystemWatcher m_watcher;
    QTimer m_refreshTimer;
    QTimer m_othersTimer;
    bool m_closed = false;
};

}  // namespace horalux::desktop
