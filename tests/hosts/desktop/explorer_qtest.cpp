// The explorer window on a profile of two stores: folder tree and item list, New/Open/Delete with their
// window events, the list following other processes' writes, the menu bar following the command bar
// model, and the place the window remembers.
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "hosts/headless/commandbarmodel.h"
#include "tests/hosts/desktop/desktopfixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace horalux;
using namespace horalux::desktop;
using namespace horalux::testsupport;

namespace {

// A profile of two stores: "Horalux" with entries and projects, and an "Archive" with one folder.
struct TwoStores {
    // The entries are added out of date order (Nov 2, Nov 3, Nov 1), so the list's sort shows. The
    // list puts the newest first: "newer", "older", "oldest".
    TwoStores() {
        main = fixture.addBlankStore("horalux.pst");
        // addStore gives the second store the root name "Archive", the tree's second top-level
        // node.
        auto archive = fixture.addStore("archive.pst", "Archive");
        archive->rootFolder()->Folders()->Add("2025");
        auto projects = folderOf(*main, "1. Time Entries\\Projects");
        // The two project references let the list show codes with their names, such as "P1
        // (Apollo)".
        addReference(*projects, "P1", "Apollo");
        addReference(*projects, "P2", "Borealis");
        auto entries = folderOf(*main, "1. Time Entries");
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 2, 8, 0), 60, "P2", "older");
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 3, 9, 30), 90, "P1", "newer");
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 1, 7, 0), 15, "P1", "oldest");
    }
    // Only the message service is given, so every question is answered with messages->answer and
    // every box text is kept in messages->texts.
    host::HostServices services() const {
        return host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    }

    DesktopFixture fixture;
    std::shared_ptr<store::PersonalStore> main;
    std::shared_ptr<RecordingMessages> messages = std::make_shared<RecordingMessages>();
};

// Names of the rows under parent in column 0. The default parent gives the top-level rows.
QStringList childNames(QAbstractItemModel* model, const QModelIndex& parent = {}) {
    QStringList names;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        names << model->index(row, 0, parent).data().toString();
    }
    return names;
}

// Text of a top-level cell of the view's model.
QString cell(QTreeView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

// Matches the action text exactly, & mnemonic included, and returns nullptr when no menu has that
// title.
QAction* menuAction(QMenuBar* bar, const QString& title) {
    for (QAction* action : bar->actions()) {
        if (action->text() == title) {
            return action;
        }
    }
    return nullptr;
}

QStringList menuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* action : bar->actions()) {
        titles << action->text();
    }
    return titles;
}

// An item whose writes fail, as when another program holds the store too long.
class LockedItem : public host::Item {
  public:
    // Passes every read and every write except saving through to the wrapped item. Save and Delete
    // always throw, with the reason the explorer must repeat.
    explicit LockedItem(std::shared_ptr<host::Item> inner) : m_inner(std::move(inner)) {}
    std::int32_t Class() const override { return m_inner->Class(); }
    std::string MessageClass() const override { return m_inner->MessageClass(); }
    void setMessageClass(std::string_view v) override { m_inner->setMessageClass(v); }
    std::optional<base::DateTime> Start() const override { return m_inner->Start(); }
    void setStart(std::optional<base::DateTime> v) override { m_inner->setStart(v); }
    std::int32_t Duration() const override { return m_inner->Duration(); }
    void setDuration(std::int32_t v) override { m_inner->setDuration(v); }
    std::string Subject() const override { return m_inner->Subject(); }
    void setSubject(std::string_view v) override { m_inner->setSubject(v); }
    std::string Mileage() const override { return m_inner->Mileage(); }
    void setMileage(std::string_view v) override { m_inner->setMileage(v); }
    std::string Role() const override { return m_inner->Role(); }
    void setRole(std::string_view v) override { m_inner->setRole(v); }
    std::optional<base::DateTime> DateCompleted() const override { return m_inner->DateCompleted(); }
    void setDateCompleted(std::optional<base::DateTime> v) override { m_inner->setDateCompleted(v); }
    std::shared_ptr<host::UserProperties> UserProperties() override { return m_inner->UserProperties(); }
    void Save() override { throw host::AutomationError("the store is locked by another program"); }
    void Delete() override { throw host::AutomationError("the store is locked by another program"); }
    void Display() override { m_inner->Display(); }
    bool Saved() const override { return m_inner->Saved(); }

  private:
    std::shared_ptr<host::Item> m_inner;
};

// Wraps each item it returns, and the results of Restrict, so anything reached through the list
// fails to save or delete. Add and Find return the inner items unwrapped.
class LockedItems : public host::Items {
  public:
    explicit LockedItems(std::shared_ptr<host::Items> inner) : m_inner(std::move(inner)) {}
    std::int32_t Count() const override { return m_inner->Count(); }
    std::shared_ptr<host::Item> Item(std::int32_t i) const override {
        return std::make_shared<LockedItem>(m_inner->Item(i));
    }
    std::shared_ptr<host::Item> Add(std::string_view c) override { return m_inner->Add(c); }
    void Sort(std::string_view p, bool d) override { m_inner->Sort(p, d); }
    std::shared_ptr<host::Item> Find(std::string_view f) const override { return m_inner->Find(f); }
    std::shared_ptr<host::Items> Restrict(std::string_view f) const override {
        return std::make_shared<LockedItems>(m_inner->Restrict(f));
    }

  private:
    std::shared_ptr<host::Items> m_inner;
};

// Hands out LockedItems for its items, but its subfolders come unwrapped. The web-view members do
// nothing, and EntryID is a fixed "locked".
class LockedFolder : public host::MAPIFolder {
  public:
    explicit LockedFolder(std::shared_ptr<host::MAPIFolder> inner) : m_inner(std::move(inner)) {}
    std::shared_ptr<host::Folders> Folders() const override { return m_inner->Folders(); }
    std::shared_ptr<host::Items> Items() const override {
        return std::make_shared<LockedItems>(m_inner->Items());
    }
    std::string Name() const override { return m_inner->Name(); }
    std::string WebViewURL() const override { return {}; }
    void setWebViewURL(std::string_view) override {}
    bool WebViewOn() const override { return false; }
    void setWebViewOn(bool) override {}
    std::string EntryID() const override { return "locked"; }

  private:
    std::shared_ptr<host::MAPIFolder> m_inner;
};

}  // namespace

// Each slot builds its own TwoStores and DesktopHost, so no window, setting or store carries from
// one test to the next.
class ExplorerTest : public QObject {
    Q_OBJECT
  private slots:
    void showsEveryStoreAndOpensOnTheTimeEntries();
    void listsTheChosenFolderInItsColumns();
    void deleteAsksFirstAndKeepsTheSelectionNearby();
    void aFailingDeleteSaysWhy();
    void listFollowsWritesOfAnotherProcess();
    void newAndOpenShowItemWindowsAndFireInspectorEvents();
    void itemWindowsOpenOverTheExplorerAndInsideTheScreen();
    void helpMenuListsTheWindowsKeys();
    void menuBarFollowsTheCommandBarModel();
    void remembersGeometryAndLastFolder();
    void closingFiresTheExplorersCloseEvent();
};

void ExplorerTest::showsEveryStoreAndOpensOnTheTimeEntries() {
    TwoStores stores;
    DesktopHost host(stores.services());
    ExplorerWindow* window = host.startInteractive();
    auto* tree = window->findChild<QTreeView*>("folderTree");
    auto* list = window->findChild<QTreeView*>("itemList");
    QVERIFY(tree && list);

    // The stores appear in profile order: Horalux, then Archive.
    QCOMPARE(childNames(tree->model()), QStringList({"Horalux", "Archive"}));
    QCOMPARE(childNames(tree->model(), tree->model()->index(0, 0)),
             QStringList({"1. Time Entries", "2. Expenses"}));
    QCOMPARE(childNames(tree->model(), tree->model()->index(1, 0)), QStringList({"2025"}));
    // The window opens on "1. Time Entries", and the object model's ActiveExplorer agrees.
    QCOMPARE(tree->currentIndex().data().toString(), QString("1. Time Entries"));
    QCOMPARE(host.application()->ActiveExplorer()->CurrentFolder()->Name(), std::string("1. Time Entries"));

    QCOMPARE(list->model()->rowCount(), 3);
    // Column 7 holds the purpose, and column 2 the duration as h:mm, so 90 minutes reads "1:30".
    // Column 3 holds the project code with its name from the Projects folder, so "P1" reads "P1
    // (Apollo)".
    QCOMPARE(cell(list, 0, 7), QString("newer"));
    QCOMPARE(cell(list, 0, 2), QString("1:30"));
    QCOMPARE(cell(list, 0, 3), QString("P1 (Apollo)"));
    QCOMPARE(list->currentIndex().row(), 0);
    // A start with a valid profile and no add-in problems shows no message box.
    QVERIFY(stores.messages->texts.empty());
    window->close();
}

void ExplorerTest::listsTheChosenFolderInItsColumns() {
    TwoStores stores;
    stores.fixture.setSetting("Folder_Project", "1");
    DesktopHost host(stores.services());
    ExplorerWindow* window = host.startInteractive();
    auto* list = window->findChild<QTreeView*>("itemList");

    // Through the object model, as the add-in's folder commands do.
    host.application()->ActiveExplorer()->setCurrentFolder(
        folderOf(*stores.main, "1. Time Entries\\Projects"));
    auto* tree = window->findChild<QTreeView*>("folderTree");
    QCOMPARE(tree->currentIndex().data().toString(), QString("Projects"));
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QString("Project"));
    // In the Projects folder the name comes first and the code follows in brackets, the reverse of
    // the time-entry column.
    QCOMPARE(cell(list, 0, 0), QString("Apollo (P1)"));
    QCOMPARE(cell(list, 1, 3), QString("Active"));

    // Sorting by a header click: names descending.
    list->sortByColumn(2, Qt::DescendingOrder);
    QCOMPARE(cell(list, 0, 2), QString("Borealis"));
    // The status label counts the items of the folder shown.
    QCOMPARE(window->findChild<QLabel*>("itemCount")->text(), QString("2 items"));
    window->close();
}

void ExplorerTest::deleteAsksFirstAndKeepsTheSelectionNearby() {
    TwoStores stores;
    DesktopHost host(stores.services());
    ExplorerWindow* window = host.startInteractive();
    auto* list = window->findChild<QTreeView*>("itemList");
    list->setFocus();
    // Row 1 is the Nov 2 entry of 60 minutes for P2, which the question below names.
    list->selectionModel()->setCurrentIndex(list->model()->index(1, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    stores.messages->answer = host::MessageResult::No;
    window->deleteSelected();
    // The question names the entry (it once asked "Delete the selected item?").
    QCOMPARE(stores.messages->texts.back(), std::string("Delete the time entry of 11/2/2026, 1 hour, P2?"));
    // Answered No, nothing is deleted and all three rows stay.
    QCOMPARE(list->model()->rowCount(), 3);

    stores.messages->answer = host::MessageResult::Yes;
    window->deleteSelected();
    // After row 1 goes, "oldest" moves up into row 1 and becomes the current row.
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(cell(list, 0, 7), QString("newer"));
    QCOMPARE(cell(list, 1, 7), QString("oldest"));
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(folderOf(*stores.main, "1. Time Entries")->Items()->Count(), 2);

    // The last row deleted: the one above it is selected.
    window->deleteSelected();
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(cell(list, 0, 7), QString("newer"));
    window->close();
}

void ExplorerTest::aFailingDeleteSaysWhy() {
    TwoStores stores;
    DesktopHost host(stores.services());
    ExplorerWindow* window = host.startInteractive();
    // showFolder takes a folder that is not in the tree. The wrapper makes Delete throw for every
    // item listed.
    QVERIFY(window->showFolder(std::make_shared<LockedFolder>(folderOf(*stores.main, "1. Time Entries"))));
    auto* list = window->findChild<QTreeView*>("itemList");
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window->deleteSelected();
    // Two boxes are shown: the question, answered Yes by default, and then the failure with its
    // reason. The row stays.
    QCOMPARE(stores.messages->texts.size(), std::size_t{2});
    QCOMPARE(stores.messages->texts.back(),
             std::string("The item could not be deleted: the store is locked by another program"));
    QCOMPARE(list->model()->rowCount(), 3);
    window->close();
}

void ExplorerTest::listFollowsWritesOfAnotherProcess() {
    TwoStores stores;
    DesktopHost host(stores.services());
    ExplorerWindow* window = host.startInteractive();
    auto* list = window->findChild<QTreeView*>("itemList");
    QCOMPARE(list->model()->rowCount(), 3);

    // A separate connection to the file, as the command line has.
    auto other =
        store::PersonalStore::open(stores.fixture.dir() / "horalux.pst", regionalOptions(kUsRegional));
    addTimeEntry(*folderOf(*other, "1. Time Entries"), base::makeDateTime(2026, 11, 4), 30, "P2",
                 "from the CLI");
    // QTRY polls because the desktop notices the other connection's write only after a while. The
    // Nov 4 entry is the newest, so it is first.
    QTRY_COMPARE(list->model()->rowCount(), 4);
    QCOMPARE(cell(list, 0, 7), QString("from the CLI"));

    // Both write at once: the other adds while the desktop deletes; neither write is lost.
    addTimeEntry(*folderOf(*other, "1. Time Entries"), base::makeDateTime(2026, 11, 5), 30, "P2",
                 "second from the CLI");
    // Row 3 is "oldest" in the four rows shown: from the CLI, newer, older, oldest. After the
    // delete and the other write, the rows are second from the CLI, from the CLI, newer, older.
    list->selectionModel()->setCurrentIndex(list->model()->index(3, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window->deleteSelected();
    QTRY_COMPARE(list->model()->rowCount(), 4);
    QCOMPARE(cell(list, 0, 7), QString("second from the CLI"));
    QCOMPARE(cell(list, 3, 7), QString("older"));

    // F5 reads the store again at once.
    other->rootFolder()->Folders()->Item("1. Time Entries")->Items()->Item(1)->Delete();
    // Key events reach the window's shortcuts only when it is the active window.
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_F5);
    QCOMPARE(list->model()->rowCount(), 3);
    window->close();
}

void ExplorerTest::newAndOpenShowItemWindowsAndFireInspectorEvents() {
    TwoStores stores;
    DesktopHost host(stores.services());
    std::vector<std::shared_ptr<host::Inspector>> opened;
    int closes = 0;
    // Keeps each new inspector and counts its Close. Windows opened all three ways, Return, New
    // and Display, can then be tallied.
    host.application()->Inspectors()->NewInspector().connect([&](std::shared_ptr<host::Inspector> inspector) {
        opened.push_back(inspector);
        inspector->Close().connect([&closes] { ++closes; });
    });
    ExplorerWindow* window = host.startInteractive();
    auto* list = window->findChild<QTreeView*>("itemList");
    QApplication::setActiveWindow(window);
    list->setFocus();

    // Return opens the current row, the newest entry "newer".
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(opened.size(), std::size_t{1});
    QCOMPARE(opened[0]->CurrentItem()->UserProperties()->Find("Purpose")->Value(),
             host::PropertyValue(std::string("newer")));
    QCOMPARE(host.application()->Inspectors()->Count(), 1);

    // newItem opens an unsaved entry whose window title is "Untitled - Time Entry".
    window->newItem();
    QCOMPARE(opened.size(), std::size_t{2});
    QCOMPARE(opened[1]->CurrentItem()->MessageClass(), std::string("IPM.Activity.Time Entry"));
    QStringList titles;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible() && qobject_cast<QMainWindow*>(top)) {
            titles << top->windowTitle();
        }
    }
    QVERIFY(titles.contains("Untitled - Time Entry"));

    // The add-in's Item.Display reaches the desktop through the store too.
    host.application()
        ->GetNamespace("MAPI")
        ->Folders()
        ->Item(1)
        ->Folders()
        ->Item("1. Time Entries")
        ->Items()
        ->Item(1)
        ->Display();
    // Display from the object model fires NewInspector as well, making a third inspector.
    QCOMPARE(opened.size(), std::size_t{3});
    QCOMPARE(host.application()->Inspectors()->Count(), 3);

    // Closes every other visible top-level window, which here are the three item windows.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible()) {
            top->close();
        }
    }
    // QTRY because the Close events may arrive only after the windows have gone.
    QTRY_COMPARE(closes, 3);
    QCOMPARE(host.application()->Inspectors()->Count(), 0);
    // A new item never saved leaves nothing in the store.
    QCOMPARE(folderOf(*stores.main, "1. Time Entries")->Items()->Count(), 3);
    window->close();
}

void ExplorerTest::menuBarFollowsTheCommandBarModel() {
    TwoStores stores;
    DesktopHost host(stores.services());
    ExplorerWindow* window = host.startInteractive();
    QMenuBar* bar = window->menuBar();
    // No &Tools at the start, since it has no entries yet.
    QCOMPARE(menuTitles(bar), QStringList({"&File", "&Edit", "&View", "&Go", "&Actions", "&Help"}));

    const auto controls = host.application()->ActiveExplorer()->CommandBars()->Item(1)->Controls();
    // Before position 4, so it lands after &View, as in the model test.
    auto popup = controls->Add(host::kControlPopup, 0, "", 4, true);
    popup->setCaption("Hora&lux");
    auto button = popup->Controls()->Add(host::kControlButton, 0, "", std::nullopt, true);
    button->setCaption("New T&ime Entry");
    int clicks = 0;
    button->Click().connect([&clicks](std::shared_ptr<host::CommandBarControl>, bool&) { ++clicks; });
    // QTRY allows the menu bar to be redrawn some time after the model changes, not during the
    // call.
    QTRY_COMPARE(menuTitles(bar),
                 QStringList({"&File", "&Edit", "&View", "Hora&lux", "&Go", "&Actions", "&Help"}));
    QMenu* menu = menuAction(bar, "Hora&lux")->menu();
    QCOMPARE(menu->actions().size(), 1);
    // Triggering the menu's QAction stands for a click and must raise the control's Click exactly
    // once.
    menu->actions().first()->trigger();
    QCOMPARE(clicks, 1);

    button->setCaption("New &Time Entry");
    QTRY_COMPARE(menuAction(bar, "Hora&lux")->menu()->actions().first()->text(), QString("New &Time Entry"));
    button->setEnabled(false);
    QTRY_VERIFY(!menuAction(bar, "Hora&lux")->menu()->actions().first()->isEnabled());
    // A menu with nothing to offer is left out rather than shown greyed (as Tools is until filled).
    button->setVisible(false);
    QTRY_COMPARE(menuTitles(bar), QStringList({"&File", "&Edit", "&View", "&Go", "&Actions", "&Help"}));
    // Making the button visible again brings the menu back in the same place.
    button->setVisible(true);
    QTRY_COMPARE(menuTitles(bar),
                 QStringList({"&File", "&Edit", "&View", "Hora&lux", "&Go", "&Actions", "&Help"}));
    // Deleting the popup removes its menu for good.
    popup->Delete();
    QTRY_COMPARE(menuTitles(bar), QStringList({"&File", "&Edit", "&View", "&Go", "&Actions", "&Help"}));

    // The host's own entries are drawn from the model too, with their shortcuts.
    QMenu* view = menuAction(bar, "&View")->menu();
    QCOMPARE(view->actions().first()->text(), QString("&Refresh"));
    // Standard key sequences are compared as QKeySequence values, not as text.
    QCOMPARE(view->actions().first()->shortcut(), QKeySequence(QKeySequence::Refresh));
    window->close();
}

// The first host lives only in the block, so it closes and is destroyed before the second starts.
// The second must read back the size and the folder the first left.
void ExplorerTest::remembersGeometryAndLastFolder() {
    TwoStores stores;
    {
        DesktopHost host(stores.services());
        ExplorerWindow* window = host.startInteractive();
        window->resize(900, 555);
        // showFolderPath takes a "\\Store\\folder" path and reports whether it found the folder.
        QVERIFY(window->showFolderPath("\\Archive\\2025"));
        window->close();
    }
    DesktopHost host(stores.services());
    ExplorerWindow* window = host.startInteractive();
    QCOMPARE(window->findChild<QTreeView*>("folderTree")->currentIndex().data().toString(), QString("2025"));
    QCOMPARE(window->size(), QSize(900, 555));
    window->close();
}

void ExplorerTest::closingFiresTheExplorersCloseEvent() {
    TwoStores stores;
    DesktopHost host(stores.services());
    int newExplorers = 0;
    host.application()->Explorers()->NewExplorer().connect([&newExplorers](auto) { ++newExplorers; });
    ExplorerWindow* window = host.startInteractive();
    // NewExplorer fires once, for the window startInteractive makes.
    QCOMPARE(newExplorers, 1);
    auto explorer = host.application()->ActiveExplorer();
    bool closed = false;
    // Starts as the explorer itself, so the check below fails unless the Close handler ran and
    // found no active explorer.
    std::shared_ptr<host::Explorer> activeDuringClose = explorer;
    explorer->Close().connect([&] {
        closed = true;
        activeDuringClose = host.application()->ActiveExplorer();
    });
    window->close();
    QVERIFY(closed);
    QVERIFY(!activeDuringClose);
    QCOMPARE(host.application()->Explorers()->Count(), 0);
    // QTRY, as the closed explorer's folder may be dropped only after the close is handled.
    QTRY_VERIFY(!explorer->CurrentFolder());
}

void ExplorerTest::itemWindowsOpenOverTheExplorerAndInsideTheScreen() {
    TwoStores stores;
    DesktopHost host(stores.services());
    ExplorerWindow* window = host.startInteractive();
    const QRect screen = window->screen()->availableGeometry();
    // Makes a new item and returns the visible item window not yet marked "seen", then marks it.
    // It returns nullptr if no new window appeared, so each window is found only once.
    const auto newWindow = [&] {
        QApplication::setActiveWindow(window);
        window->newItem();
        QMainWindow* made = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* item = qobject_cast<QMainWindow*>(top);
                item && item != window && item->isVisible() && !item->property("seen").toBool()) {
                made = item;
            }
        }
        if (made != nullptr) {
            made->setProperty("seen", true);
        }
        return made;
    };

    // The explorer takes three quarters of the screen, 20 by 10 pixels from its top-left corner.
    window->setGeometry(QRect(screen.topLeft() + QPoint(20, 10), screen.size() * 3 / 4));
    QMainWindow* first = newWindow();
    QVERIFY(first != nullptr);
    // Centred as far as the window frame, whose size is known only after showing, lets it be.
    QVERIFY((first->frameGeometry().center() - window->frameGeometry().center()).manhattanLength() <= 8);
    QVERIFY(screen.contains(first->frameGeometry()));
    QMainWindow* second = newWindow();
    QVERIFY(second != nullptr);
    // A second item window cascades 24 pixels right and down from the first.
    QCOMPARE(second->pos(), first->pos() + QPoint(24, 24));

    // An explorer in the screen's corner: the item window stays whole on the screen all the same.
    window->setGeometry(QRect(screen.bottomRight() - QPoint(200, 150), QSize(200, 150)));
    QMainWindow* third = newWindow();
    QVERIFY(third != nullptr);
    QVERIFY(screen.contains(third->frameGeometry()));

    // Closes the three item windows before the explorer.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible()) {
            top->close();
        }
    }
    window->close();
}

void ExplorerTest::helpMenuListsTheWindowsKeys() {
    TwoStores stores;
    DesktopHost host(stores.services());
    ExplorerWindow* window = host.startInteractive();
    QMenu* help = nullptr;
    // QTRY, as the Help menu, named "menu_Help", may be built only after the window starts.
    QTRY_VERIFY((help = window->menuBar()->findChild<QMenu*>("menu_Help")) != nullptr);
    QCOMPARE(help->actions().first()->text(), QString("&Keyboard Shortcuts"));
    help->actions().first()->trigger();
    QDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = window->findChild<QDialog*>("dlgShortcuts")) != nullptr && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Keyboard Shortcuts"));

    // Keys in one column and commands in the next, so they line up; every key of the program is there.
    auto* table = dialog->findChild<QTreeWidget*>("tblShortcuts");
    QVERIFY(table != nullptr);
    // Maps each key text to every command listed for it across all groups. A key can appear under
    // more than one group, hence a list.
    QMap<QString, QStringList> commandsOfKeys;
    for (int group = 0; group < table->topLevelItemCount(); ++group) {
        QTreeWidgetItem* heading = table->topLevelItem(group);
        // Every group heading must hold at least one row.
        QVERIFY(heading->childCount() > 0);
        for (int row = 0; row < heading->childCount(); ++row) {
            commandsOfKeys[heading->child(row)->text(0)] << heading->child(row)->text(1);
        }
    }
    // Keys are compared in the platform's native text, as the table shows them. "Ctrl+1" and "Esc"
    // are given as fixed text.
    const auto native = [](const QKeySequence& keys) { return keys.toString(QKeySequence::NativeText); };
    const QList<QPair<QString, QString>> expected = {
        {native(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)), "New time entry"},
        {native(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X)), "New expense"},
        {native(QKeySequence::Save), "Save"},
        {native(QKeySequence(Qt::CTRL | Qt::Key_Return)), "Save and Close"},
        {native(QKeySequence::Refresh), "Refresh"},
        {native(QKeySequence::New), "New"},
        {native(QKeySequence::Delete), "Delete"},
        {"Ctrl+1", "Folder List"},
        {"Esc", "Close"},
    };
    for (const auto& [keys, command] : expected) {
        QVERIFY2(commandsOfKeys.value(keys).contains(command), qPrintable(keys + " " + command));
    }
    // Neither column cuts its texts.
    for (int column = 0; column < 2; ++column) {
        for (int group = 0; group < table->topLevelItemCount(); ++group) {
            for (int row = 0; row < table->topLevelItem(group)->childCount(); ++row) {
                const QString text = table->topLevelItem(group)->child(row)->text(column);
                // Each text must be narrower than its column, so none is cut short.
                QVERIFY2(table->fontMetrics().horizontalAdvance(text) < table->header()->sectionSize(column),
                         qPrintable(text));
            }
        }
    }
    // The dialog must be wide enough to show its whole title with 100 pixels to spare.
    QVERIFY(dialog->width() > dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) + 100);
    QTest::keyClick(table, Qt::Key_Escape);
    // After Escape, the dialog must be gone from the window's children, not merely hidden.
    QTRY_VERIFY(window->findChild<QDialog*>("dlgShortcuts") == nullptr);
    window->close();
}

QTEST_MAIN(ExplorerTest)
#include "explorer_qtest.moc"
