// The item windows keep a bookkeeper's data whole: an expense shows what each line and the whole
// expense bill, a save over someone else's newer save asks Reload / Overwrite / Cancel, and a new entry is
// not saved untouched, nor without a duration unasked.
#include "hosts/desktop/forms/inspectorwindow.h"

#include "hosts/desktop/formmodels/formmodels.h"
#include "tests/hosts/desktop/formmodels/formsfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QtTest>

using horalux::desktop::InspectorWindow;
using horalux::formstest::FormsFixture;
namespace host = horalux::host;
namespace items = horalux::items;

namespace {

// Finds an editor by object name and gives the line edit a user types into: a combo box's own
// typing box, or the widget itself when it is a line edit. Any other result is null.
QLineEdit* lineEditOf(QWidget* window, const char* name) {
    QWidget* editor = window->findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        return combo->lineEdit();
    }
    return qobject_cast<QLineEdit*>(editor);
}

// Types over a field's text as the user does, and leaves it with Return.
void typeOver(QWidget* window, const char* name, const QString& text) {
    QLineEdit* line = lineEditOf(window, name);
    // On failure QVERIFY2 returns from this helper only; the case is marked failed but its caller
    // goes on.
    QVERIFY2(line != nullptr, name);
    // Select-all and Delete clear the old text through key events, so the window sees the edits a
    // user's replacing text makes.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

// A missing label gives a text naming it, so it cannot pass for a present label that shows
// nothing, as lblLineTotal2 is expected to.
QString labelText(QWidget* window, const char* name) {
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

std::string purposeOf(host::Item& item) {
    const auto field = item.UserProperties()->Find("Purpose");
    return field ? std::get<std::string>(field->Value()) : std::string();
}

}  // namespace

// init and cleanup run around each private slot, so every case starts from a new store with no
// saved entries.
class DataFormsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<FormsFixture> f;

    // Shown before it is handed back, so key clicks reach a visible form.
    std::unique_ptr<InspectorWindow> open(std::shared_ptr<host::Item> item) {
        auto window = std::make_unique<InspectorWindow>(std::move(item), f->environment());
        window->show();
        return window;
    }
    // Expenses go to the expenses folder, every other kind to time entries; the item is only
    // added, so the count stays 0 until a save.
    std::shared_ptr<host::Item> newOf(items::ItemKind kind) {
        return (kind == items::ItemKind::Expense ? f->expenses() : f->timeEntries())
            ->Items()
            ->Add(items::messageClassOf(kind));
    }
    // Writes the entry through the item with no form, then returns a fresh read for windows to
    // open.
    std::shared_ptr<host::Item> savedEntry() {
        auto item = newOf(items::ItemKind::TimeEntry);
        item->setStart(horalux::base::makeDateTime(2026, 3, 14, 9, 0));
        item->setDuration(60);
        horalux::testsupport::setText(*item, "Project", "P1");
        horalux::testsupport::setText(*item, "Purpose", "stored");
        item->Save();
        return FormsFixture::onlyItem(*f->timeEntries());
    }

  private slots:
    void init() { f = std::make_unique<FormsFixture>(); }
    void cleanup() { f.reset(); }

    // HOTEL has 95 in the fixture, so count 2 gives 190; KM has 30 for any project and no project
    // was typed, so count 3 gives 90 and the total 280. After the user's own 12.5, count 4 leaves
    // the line at 12.50 and the total at 190 + 12.50 = 202.50.
    void expenseShowsLineTotalsAndTheExpenseTotal() {
        auto window = open(newOf(items::ItemKind::Expense));
        QCOMPARE(labelText(window.get(), "lblExpenseTotal"), QStringLiteral("Total: 0.00"));
        typeOver(window.get(), "cboExpenseType0", QStringLiteral("HOTEL"));
        typeOver(window.get(), "txtCount0", QStringLiteral("2"));
        QCOMPARE(lineEditOf(window.get(), "txtAmount0")->text(), QStringLiteral("190"));
        QCOMPARE(labelText(window.get(), "lblLineTotal0"), QStringLiteral("190.00"));
        typeOver(window.get(), "cboExpenseType1", QStringLiteral("KM"));
        typeOver(window.get(), "txtCount1", QStringLiteral("3"));
        QCOMPARE(labelText(window.get(), "lblLineTotal1"), QStringLiteral("90.00"));
        // The third line has no type, so its total label is empty, not missing.
        QCOMPARE(labelText(window.get(), "lblLineTotal2"), QString());
        QCOMPARE(labelText(window.get(), "lblExpenseTotal"), QStringLiteral("Total: 280.00"));
        // An amount of the user's own for a line: its total and the expense's follow it.
        typeOver(window.get(), "txtAmount1", QStringLiteral("12.5"));
        typeOver(window.get(), "txtCount1", QStringLiteral("4"));
        QCOMPARE(labelText(window.get(), "lblLineTotal1"), QStringLiteral("12.50"));
        QCOMPARE(labelText(window.get(), "lblExpenseTotal"), QStringLiteral("Total: 202.50"));
        window->close();
    }

    // 2h is stored as 120 minutes and 3h as 180, so each Duration read shows whose save is the
    // stored one.
    void aSaveOverAnotherSaveAsksReloadOverwriteOrCancel() {
        savedEntry();
        auto mine = open(FormsFixture::onlyItem(*f->timeEntries()));
        auto theirs = open(FormsFixture::onlyItem(*f->timeEntries()));
        typeOver(theirs.get(), "txtDuration", QStringLiteral("2h"));
        QVERIFY(theirs->save());
        typeOver(mine.get(), "txtDuration", QStringLiteral("3h"));

        // Cancel: nothing is written and the form keeps the user's text.
        f->messages().answers = {host::MessageResult::Cancel};
        QVERIFY(!mine->save());
        QVERIFY(f->messages().asked.back().find("was changed by someone else since you opened it") != std::string::npos);
        QCOMPARE(FormsFixture::onlyItem(*f->timeEntries())->Duration(), 120);
        QCOMPARE(lineEditOf(mine.get(), "txtDuration")->text(), QStringLiteral("3 hours"));

        // No: overwrite, knowingly.
        f->messages().answers = {host::MessageResult::No};
        QVERIFY(mine->save());
        QCOMPARE(FormsFixture::onlyItem(*f->timeEntries())->Duration(), 180);

        // Yes: reload; the form shows the item as saved now and saves nothing.
        typeOver(theirs.get(), "txtDuration", QStringLiteral("4h"));
        f->messages().answers = {host::MessageResult::Yes};
        // Choosing reload makes save report false although nothing went wrong, since nothing was
        // written.
        QVERIFY(!theirs->save());
        QCOMPARE(lineEditOf(theirs.get(), "txtDuration")->text(), QStringLiteral("3 hours"));
        QVERIFY(!theirs->model().isChanged());
        QCOMPARE(FormsFixture::onlyItem(*f->timeEntries())->Duration(), 180);
        mine->close();
        theirs->close();
    }

    // Nothing is queued, so any question would be answered Cancel; asked staying empty shows none
    // was put.
    void anUntouchedNewEntryIsNotSaved() {
        auto window = open(newOf(items::ItemKind::TimeEntry));
        QVERIFY(!window->save());
        QCOMPARE(f->timeEntries()->Items()->Count(), 0);
        QVERIFY(f->messages().asked.empty());
        QVERIFY(window->statusBar()->currentMessage().startsWith(QStringLiteral("Nothing to save")));
        // Closing it asks nothing either.
        QVERIFY(window->close());
        QVERIFY(f->messages().asked.empty());
    }

    // A project alone touches the entry without giving it a duration, which is the case that asks;
    // No leaves the store empty and Yes saves.
    void anEntryWithoutADurationIsSavedOnlyWhenTheUserSaysSo() {
        auto window = open(newOf(items::ItemKind::TimeEntry));
        typeOver(window.get(), "cboProject", QStringLiteral("P1"));
        f->messages().answers = {host::MessageResult::No};
        QVERIFY(!window->save());
        QCOMPARE(f->messages().asked.back(),
                 std::string("Horalux: This time entry has no duration. Save it anyway?"));
        QCOMPARE(f->timeEntries()->Items()->Count(), 0);
        f->messages().answers = {host::MessageResult::Yes};
        QVERIFY(window->save());
        QCOMPARE(f->timeEntries()->Items()->Count(), 1);
        QCOMPARE(purposeOf(*FormsFixture::onlyItem(*f->timeEntries())), std::string());
        window->close();
    }
};

// Creates the application widgets need and runs each private slot as a case; the moc include is
// needed because Q_OBJECT is declared in this source file.
QTEST_MAIN(DataFormsTest)
#include "dataforms_test.moc"
