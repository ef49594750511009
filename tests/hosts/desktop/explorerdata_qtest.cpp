// The explorer keeps a bookkeeper's data safe: the selection stays on the same item when the list follows
// another process, New only where a folder holds a kind of item, delete questions that name what goes
// (and how many entries use a reference item), Undo of the last delete, and one window per item.
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "tests/hosts/desktop/desktopfixture.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeView>

using namespace horalux;
using namespace horalux::desktop;
using namespace horalux::testsupport;

namespace {

// Projects P1 and P2, and three time entries: P2 on 11/2, P1 on 11/3 and P1 on 11/1.
struct Bookkeeping {
    // Builds a fresh store in the fixture with two projects and three entries added out of date
    // order, so the list's sorting is exercised. The durations are in minutes: 150 becomes "2.5
    // hours" and 60 becomes "1 hour" in the delete questions below.
    Bookkeeping() {
        main = fixture.addBlankStore("horalux.pst");
        auto projects = folderOf(*main, "1. Time Entries\\Projects");
        addReference(*projects, "P1", "Apollo");
        addReference(*projects, "P2", "Borealis");
        auto entries = folderOf(*main, "1. Time Entries");
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 2, 8, 0), 60, "P2", "older");
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 3, 9, 30), 150, "P1", "newer");
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 1, 7, 0), 15, "P1", "oldest");
    }
    // Only the message slot is filled, with the shared recorder, so every question the explorer
    // asks is captured in texts and answered with the preset answer; the other services are null.
    host::HostServices services() const {
        return host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    }
    // Looks the folder up again on each call, so counts read through it come from the store rather
    // than from the view.
    std::shared_ptr<host::MAPIFolder> entries() const { return folderOf(*main, "1. Time Entries"); }

    DesktopFixture fixture;
    std::shared_ptr<store::PersonalStore> main;
    // Shared between the host and the test, so a test can set the answer before a delete and read
    // the question afterwards.
    std::shared_ptr<RecordingMessages> messages = std::make_shared<RecordingMessages>();
};

// Finds the column by its header text rather than by position, so column order does not matter. It
// returns an empty string if no column is headed Purpose.
QString purposeAt(QTreeView* list, int row) {
    const QAbstractItemModel* model = list->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal).toString() == "Purpose") {
            return model->index(row, column).data().toString();
        }
    }
    return {};
}

// Returns -1 when no row carries that purpose; passing -1 on to select would give an invalid
// index.
int rowOf(QTreeView* list, const QString& purpose) {
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (purposeAt(list, row) == purpose) {
            return row;
        }
    }
    return -1;
}

// The first row becomes the current index and ClearAndSelect drops any earlier selection; the loop
// then adds every row. rows must not be empty, because front() is read.
void select(QTreeView* list, const QList<int>& rows) {
    auto* selection = list->selectionModel();
    selection->setCurrentIndex(list->model()->index(rows.front(), 0),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (int row : rows) {
        selection->select(list->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Sorted so that a comparison does not depend on the order in which rows were selected.
QStringList selectedPurposes(QTreeView* list) {
    QStringList purposes;
    for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
        purposes << purposeAt(list, index.row());
    }
    purposes.sort();
    return purposes;
}

// Strips '&' mnemonic markers before comparing. It returns nullptr while the menu is not yet
// built, which is why callers poll it with QTRY_VERIFY.
QAction* menuEntry(QMenuBar* bar, const QString& menu, const QString& entry) {
    for (QAction* top : bar->actions()) {
        if (top->text().remove('&') == menu && top->menu() != nullptr) {
            for (QAction* action : top->menu()->actions()) {
                if (action->text().remove('&') == entry) {
                    return action;
                }
            }
        }
    }
    return nullptr;
}

// Reads the folder straight from the store, bypassing the view. Items are numbered from 1 to
// Count. An item without Purpose yields an empty string, and std::get throws if the value is not a
// string.
std::vector<std::string> storedPurposes(host::MAPIFolder& folder) {
    std::vector<std::string> purposes;
    auto items = folder.Items();
    for (std::int32_t i = 1; i <= items->Count(); ++i) {
        const auto purpose = items->Item(i)->UserProperties()->Find("Purpose");
        purposes.push_back(purpose ? std::get<std::string>(purpose->Value()) : std::string());
    }
    std::sort(purposes.begin(), purposes.end());
    return purposes;
}

}  // namespace

// Each slot builds its own Bookkeeping and host, so every test starts from an unshared store.
class ExplorerDataTest : public QObject {
    Q_OBJECT
  private slots:
    void selectionStaysOnTheSameItemWhenAnotherProcessWrites();
    void newIsOnlyOfferedWhereAFolderHoldsAKindOfItem();
    void deleteNamesWhatGoesAndUndoBringsItBack();
    void deletingAReferenceInUseSaysHowManyUseIt();
    void anItemAlreadyOpenRaisesItsWindow();
};

void ExplorerDataTest::selectionStaysOnTheSameItemWhenAnotherProcessWrites() {
    Bookkeeping books;
    DesktopHost host(books.services());
    ExplorerWindow* window = host.startInteractive();
    auto* list = window->findChild<QTreeView*>("itemList");
    QCOMPARE(list->model()->rowCount(), 3);
    // The current index goes to "older", the first row passed; "oldest" is only added to the
    // selection.
    select(list, {rowOf(list, "older"), rowOf(list, "oldest")});
    QCOMPARE(purposeAt(list, list->currentIndex().row()), QString("older"));

    // Another process adds entries that sort above the selection; once the row number stayed and
    // another entry was selected (and Delete would have hit it).
    auto other =
        store::PersonalStore::open(books.fixture.dir() / "horalux.pst", regionalOptions(kUsRegional));
    addTimeEntry(*folderOf(*other, "1. Time Entries"), base::makeDateTime(2026, 11, 4), 30, "P2", "cli one");
    addTimeEntry(*folderOf(*other, "1. Time Entries"), base::makeDateTime(2026, 11, 5), 30, "P2", "cli two");
    // QTRY waits until the list has picked up the external writes; a plain compare would run
    // before the reload.
    QTRY_COMPARE(list->model()->rowCount(), 5);
    QCOMPARE(purposeAt(list, list->currentIndex().row()), QString("older"));
    QCOMPARE(selectedPurposes(list), QStringList({"older", "oldest"}));

    // F5 keeps it too; an item deleted elsewhere leaves the selection on the row it was on.
    window->refresh();
    QCOMPARE(purposeAt(list, list->currentIndex().row()), QString("older"));
    // Records the row number, because the deleted item cannot be tracked by identity afterwards.
    const int row = list->currentIndex().row();
    auto items = folderOf(*other, "1. Time Entries")->Items();
    // Deletes the current item through the other handle, so the window only learns of it from the
    // store.
    items->Find("[Purpose] = \"older\"")->Delete();
    QTRY_COMPARE(list->model()->rowCount(), 4);
    QCOMPARE(list->currentIndex().row(), row);
    window->close();
}

void ExplorerDataTest::newIsOnlyOfferedWhereAFolderHoldsAKindOfItem() {
    Bookkeeping books;
    DesktopHost host(books.services());
    int opened = 0;
    // Counts every inspector the host opens, so the test can tell whether New actually opened a
    // form.
    host.application()->Inspectors()->NewInspector().connect(
        [&](std::shared_ptr<host::Inspector>) { ++opened; });
    ExplorerWindow* window = host.startInteractive();
    QApplication::setActiveWindow(window);
    // The store's root holds no kind of item, so New must be disabled there.
    QVERIFY(window->showFolderPath("\\Horalux"));
    QTRY_VERIFY(menuEntry(window->menuBar(), "File", "New") != nullptr);
    QTRY_VERIFY(!menuEntry(window->menuBar(), "File", "New")->isEnabled());
    // Both the Ctrl+N shortcut and a direct newItem() call are tried; neither may open a form or
    // add an item to the root.
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    window->newItem();
    QCOMPARE(opened, 0);
    QCOMPARE(books.main->rootFolder()->Items()->Count(), 0);

    QVERIFY(window->showFolderPath("\\Horalux\\1. Time Entries\\Projects"));
    QTRY_VERIFY(menuEntry(window->menuBar(), "File", "New")->isEnabled());
    window->newItem();
    QCOMPARE(opened, 1);
    // Closes the form New opened so that no top-level window outlives the test.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible()) {
            top->close();
        }
    }
    window->close();
}

void ExplorerDataTest::deleteNamesWhatGoesAndUndoBringsItBack() {
    Bookkeeping books;
    DesktopHost host(books.services());
    ExplorerWindow* window = host.startInteractive();
    auto* list = window->findChild<QTreeView*>("itemList");
    QVERIFY(!window->canUndoDelete());

    select(list, {rowOf(list, "newer")});
    // With No, each question is recorded but nothing is deleted, as the row count of 3 confirms.
    books.messages->answer = host::MessageResult::No;
    window->deleteSelected();
    QCOMPARE(books.messages->texts.back(), std::string("Delete the time entry of 11/3/2026, 2.5 hours, P1?"));
    select(list, {rowOf(list, "older")});
    window->deleteSelected();
    QCOMPARE(books.messages->texts.back(), std::string("Delete the time entry of 11/2/2026, 1 hour, P2?"));
    QCOMPARE(list->model()->rowCount(), 3);

    // The answer changes to Yes while "older" is still selected, so that entry is the one deleted.
    books.messages->answer = host::MessageResult::Yes;
    window->deleteSelected();
    QCOMPARE(list->model()->rowCount(), 2);
    // Selecting the two remaining rows gives the plural question, which names no entry. Afterwards
    // the store holds no entries at all.
    select(list, {0, 1});
    window->deleteSelected();
    QCOMPARE(books.messages->texts.back(), std::string("Delete 2 items?"));
    QCOMPARE(books.entries()->Items()->Count(), 0);
    QVERIFY(window->canUndoDelete());

    // Ctrl+Z brings back the last delete (both items, with every field), not the one before.
    QApplication::setActiveWindow(window);
    QTRY_VERIFY(menuEntry(window->menuBar(), "Edit", "Undo") != nullptr &&
                menuEntry(window->menuBar(), "Edit", "Undo")->isEnabled());
    // Undo restores only the last delete, "newer" and "oldest", and not "older" from the earlier
    // delete.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(storedPurposes(*books.entries()), (std::vector<std::string>{"newer", "oldest"}));
    QCOMPARE(list->model()->rowCount(), 2);
    const auto back = books.entries()->Items()->Find("[Purpose] = \"newer\"");
    QVERIFY(back != nullptr);
    // Each stored field comes back unchanged: 150 minutes, the original start, the project and
    // Billable.
    QCOMPARE(back->Duration(), 150);
    QCOMPARE(back->Start(), std::optional(base::makeDateTime(2026, 11, 3, 9, 30)));
    QCOMPARE(back->UserProperties()->Find("Project")->Value(), host::PropertyValue(std::string("P1")));
    QCOMPARE(back->UserProperties()->Find("Billable")->Value(), host::PropertyValue(true));
    QVERIFY(!window->canUndoDelete());
    // Nothing more to undo: a second Undo brings nothing back.
    window->undoDelete();
    QCOMPARE(books.entries()->Items()->Count(), 2);
    window->close();
}

void ExplorerDataTest::deletingAReferenceInUseSaysHowManyUseIt() {
    Bookkeeping books;
    // The expense stores "p1" in lowercase, yet it is counted below as using P1, so the usage
    // count ignores case.
    auto expense = folderOf(*books.main, "2. Expenses")->Items()->Add("IPM.Activity.Expense");
    setText(*expense, "Project", "p1");
    expense->Save();
    DesktopHost host(books.services());
    ExplorerWindow* window = host.startInteractive();
    QVERIFY(window->showFolderPath("\\Horalux\\1. Time Entries\\Projects"));
    auto* list = window->findChild<QTreeView*>("itemList");
    // Finds a project by its code in column 1. The Purpose helper does not apply to the Projects
    // list.
    const auto projectRow = [list](const QString& code) {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (list->model()->index(row, 1).data().toString() == code) {
                return row;
            }
        }
        return -1;
    };
    select(list, {projectRow("P1")});
    // With No, the question reports 2 time entries ("newer" and "oldest") and 1 expense. Both
    // projects stay in the folder.
    books.messages->answer = host::MessageResult::No;
    window->deleteSelected();
    QCOMPARE(
        books.messages->texts.back(),
        std::string("Delete the project P1 (Apollo)?\n\n2 time entries and 1 expense use P1. They keep the "
                    "code, and their forms show it as not in the list until another is chosen."));
    QCOMPARE(folderOf(*books.main, "1. Time Entries\\Projects")->Items()->Count(), 2);

    // Both projects: the question counts the entries of each.
    select(list, {0, 1});
    window->deleteSelected();
    QCOMPARE(
        books.messages->texts.back(),
        std::string("Delete 2 items?\n\n3 time entries and 1 expense use P1 and P2. They keep the code, and "
                    "their forms show it as not in the list until another is chosen."));

    // A project nobody uses is asked about plainly.
    addReference(*folderOf(*books.main, "1. Time Entries\\Projects"), "P3", "Unused");
    // The refresh is needed so that P3, added straight to the store, appears in the list before it
    // is selected.
    window->refresh();
    select(list, {projectRow("P3")});
    window->deleteSelected();
    QCOMPARE(books.messages->texts.back(), std::string("Delete the project P3 (Unused)?"));
    window->close();
}

void ExplorerDataTest::anItemAlreadyOpenRaisesItsWindow() {
    Bookkeeping books;
    DesktopHost host(books.services());
    ExplorerWindow* window = host.startInteractive();
    auto* list = window->findChild<QTreeView*>("itemList");
    select(list, {rowOf(list, "newer")});
    // Opening the same selection twice must reuse the first inspector rather than open a second
    // one.
    window->openSelected();
    window->openSelected();
    // The add-in's Item.Display of another reading of the same item, too.
    host.application()
        ->GetNamespace("MAPI")
        ->Folders()
        ->Item(1)
        ->Folders()
        ->Item("1. Time Entries")
        ->Items()
        ->Find("[Purpose] = \"newer\"")
        ->Display();
    QCOMPARE(host.application()->Inspectors()->Count(), 1);
    select(list, {rowOf(list, "older")});
    window->openSelected();
    // A different item opens a second inspector.
    QCOMPARE(host.application()->Inspectors()->Count(), 2);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible()) {
            top->close();
        }
    }
    // QTRY is used because closing a form removes its inspector only once the close has been
    // processed.
    QTRY_COMPARE(host.application()->Inspectors()->Count(), 0);
    window->close();
}

QTEST_MAIN(ExplorerDataTest)
#include "explorerdata_qtest.moc"
