// The explorer's list as a bookkeeper reads it: columns sized to their contents and then kept per folder,
// the last column in view, and the hours or money of the day, the week and the selection in the status bar.
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "tests/hosts/desktop/desktopfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QTreeView>

using namespace horalux;
using namespace horalux::desktop;
using namespace horalux::testsupport;

namespace {

// One store with entries of the week of Monday 11/2/2026 (and the Sunday before) and two expenses.
struct Store {
    Store() {
        main = fixture.addBlankStore("horalux.pst");
        auto projects = folderOf(*main, "1. Time Entries\\Projects");
        addReference(*projects, "P1", "Apollo");
        addReference(*projects, "P2", "Borealis harbour extension and quay walls");
        auto entries = folderOf(*main, "1. Time Entries");
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 1, 7, 0), 15, "P1", "Sunday");
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 2, 8, 0), 60, "P2", "Monday");
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 3, 9, 30), 90, "P1", "Tuesday morning");
        addTimeEntry(*entries, base::makeDateTime(2026, 11, 3, 14, 0), 30, "P2",
                     "Tuesday afternoon: a long purpose that the last column shows");
        auto expenses = folderOf(*main, "2. Expenses");
        for (const auto& [hour, amount] : {std::pair{9, 25.0}, std::pair{12, 110.5}}) {
            auto expense = expenses->Items()->Add("IPM.Activity.Expense");
            expense->setStart(base::makeDateTime(2026, 11, 3, hour));
            setNumber(*expense, "Amount0", amount);
            expense->Save();
        }
    }
    host::HostServices services() const {
        return host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    }

    DesktopFixture fixture;
    std::shared_ptr<store::PersonalStore> main;
    std::shared_ptr<RecordingMessages> messages = std::make_shared<RecordingMessages>();
};

QString totals(ExplorerWindow* window) {
    return window->findChild<QLabel*>("listTotals")->text();
}

}  // namespace

class ExplorerListTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void statusBarTotalsTheDayTheWeekAndTheSelection();
    void columnsFitTheirContentsAndKeepTheUsersWidthsPerFolder();
};

void ExplorerListTest::statusBarTotalsTheDayTheWeekAndTheSelection() {
    Store store;
    DesktopHost host(store.services());
    ExplorerWindow* window = host.startInteractive();
    QTreeView* list = window->itemView();
    QCOMPARE(list->model()->rowCount(), 4);

    // Newest first: the Tuesday afternoon entry is current; weeks start on Monday here.
    QCOMPARE(totals(window), QString("Day: 2:00    Week: 3:00    Selected: 0:30"));
    list->selectAll();
    QCOMPARE(totals(window), QString("Day: 2:00    Week: 3:00    Selected: 3:15"));
    list->selectionModel()->setCurrentIndex(list->model()->index(3, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(totals(window), QString("Day: 0:15    Week: 0:15    Selected: 0:15"));

    // Expenses add up money.
    QVERIFY(window->showFolderPath("\\Horalux\\2. Expenses"));
    QCOMPARE(totals(window), QString("Day: 135.50    Week: 135.50    Selected: 110.50"));

    // Folders of other items have none.
    QVERIFY(window->showFolderPath("\\Horalux\\1. Time Entries\\Projects"));
    QCOMPARE(totals(window), QString());
    window->close();
}

void ExplorerListTest::columnsFitTheirContentsAndKeepTheUsersWidthsPerFolder() {
    Store store;
    constexpr int kProject = 3;
    constexpr int kPurpose = 7;
    // The entries are first shown in a window of a desktop's size.
    store.fixture.setSetting(kLastFolderSetting, "\\Horalux\\2. Expenses");
    {
        DesktopHost host(store.services());
        ExplorerWindow* window = host.startInteractive();
        window->resize(1100, 700);
        QApplication::processEvents();
        QVERIFY(window->showFolderPath("\\Horalux\\1. Time Entries"));
        QApplication::processEvents();
        QTreeView* list = window->itemView();
        QHeaderView* header = list->header();
        const QFontMetrics metrics(list->font());
        const int share = std::max(160, window->width() / 6);
        // Captions and texts are whole, except where a column would take more than its share.
        for (int column = 0; column < kPurpose; ++column) {
            const QString caption = list->model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(header->fontMetrics().horizontalAdvance(caption) < header->sectionSize(column),
                     qPrintable(caption));
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QString text = list->model()->index(row, column).data().toString();
                QVERIFY2(metrics.horizontalAdvance(text) < header->sectionSize(column) ||
                             header->sectionSize(column) == share,
                         qPrintable(text));
            }
        }
        // The long project name is cut rather than pushing Purpose out of the window.
        QCOMPARE(header->sectionSize(kProject), share);
        QVERIFY(header->sectionViewportPosition(kPurpose) + 40 < list->viewport()->width());

        // In a narrow window the keyboard scrolls Purpose into view.
        window->resize(520, 500);
        QApplication::processEvents();
        QVERIFY(header->sectionViewportPosition(kPurpose) + 40 >= list->viewport()->width());
        list->setFocus();
        for (int press = 0;
             press < 200 && header->sectionViewportPosition(kPurpose) + 40 >= list->viewport()->width();
             ++press) {
            QTest::keyClick(list, Qt::Key_Right);
        }
        QVERIFY(header->sectionViewportPosition(kPurpose) + 40 < list->viewport()->width());
        window->resize(1100, 700);

        // The user's width stays with the folder: across other folders and across refreshes.
        header->resizeSection(kProject, 333);
        QVERIFY(window->showFolderPath("\\Horalux\\2. Expenses"));
        QVERIFY(header->sectionSize(1) != 333);
        QVERIFY(window->showFolderPath("\\Horalux\\1. Time Entries"));
        QCOMPARE(header->sectionSize(kProject), 333);
        window->refresh();
        QCOMPARE(header->sectionSize(kProject), 333);
        window->close();
    }
    // And across runs of the program.
    DesktopHost host(store.services());
    ExplorerWindow* window = host.startInteractive();
    QVERIFY(window->showFolderPath("\\Horalux\\1. Time Entries"));
    QCOMPARE(window->itemView()->header()->sectionSize(kProject), 333);
    window->close();
}

QTEST_MAIN(ExplorerListTest)
#include "explorerlist_qtest.moc"
