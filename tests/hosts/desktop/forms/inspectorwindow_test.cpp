// The item windows on the offscreen platform, driven through their widgets by objectName: round trips,
// validation messages beside the fields, the questions on close, defaults and looked-up amounts.
#include "hosts/desktop/forms/inspectorwindow.h"

#include "hosts/desktop/formmodels/formmodels.h"
#include "tests/hosts/desktop/formmodels/formsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <filesystem>

using horalux::desktop::InspectorWindow;
using horalux::formstest::FormsFixture;
namespace host = horalux::host;
namespace core = horalux::core;

// Registers host::MessageResult with Qt's meta-type system so that a QTest data column can hold it
// and QFETCH can read it back in closeAsksToSaveDiscardOrCancel.
Q_DECLARE_METATYPE(host::MessageResult)

namespace {

// Looks a descendant up by type and objectName. On a miss it logs the name and returns nullptr, so
// a failing QVERIFY in a caller can be traced to the widget that was asked for.
template <typename T>
T* child(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qWarning("no widget named %s", name);
    }
    return found;
}

// Types into a field as a user would, then presses Return, which tidies it as leaving it does.
void type(QWidget* window, const char* name, const QString& text) {
    QWidget* editor = child<QWidget>(window, name);
    // QVERIFY only returns from this helper. The calling test keeps running, though the failure is
    // already recorded.
    QVERIFY(editor != nullptr);
    // An editable combo box takes keys through its own line edit. Selecting all first makes the
    // typed text replace the current entry instead of being added to it, and Return makes the box
    // resolve what was typed.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->selectAll();
        // keyClicks with an empty string types nothing, so clearing a field needs Delete on the
        // selection instead.
        if (text.isEmpty()) {
            QTest::keyClick(line, Qt::Key_Delete);
        } else {
            QTest::keyClicks(line, text);
        }
        // Return makes the field tidy its text at once, which is why callers can compare the shown
        // text right after typing, for example "9:5" reading back as "9:05".
        QTest::keyClick(line, Qt::Key_Return);
        return;
    }
    // Anything that is neither a combo box nor a line edit must be a plain text edit. No Return is
    // sent here, since in a QPlainTextEdit it would add a new line.
    auto* plain = qobject_cast<QPlainTextEdit*>(editor);
    QVERIFY(plain != nullptr);
    plain->selectAll();
    QTest::keyClicks(plain, text);
}

// Chooses a list entry as a user picking from the drop-down does.
void choose(QWidget* window, const char* name, const QString& entry) {
    auto* combo = child<QComboBox>(window, name);
    QVERIFY(combo != nullptr);
    // findText matches the whole display text, such as "P2 (Beta)" rather than just "P2". It gives
    // -1 when nothing matches, and the failure message then names the entry.
    const int index = combo->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    // Setting the index emits the same change signals a pick from the drop-down does, without
    // sending any keys.
    combo->setCurrentIndex(index);
}

// Returns what the field shows. An unknown name gives an empty string, because qobject_cast of
// nullptr is nullptr, and the lookup's warning is also logged.
QString textOf(QWidget* window, const char* name) {
    QWidget* editor = child<QWidget>(window, name);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        return combo->currentText();
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        return line->text();
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        return plain->toPlainText();
    }
    return {};
}

// QAbstractButton covers both the QToolButton save buttons and the check boxes. A click on a check
// box toggles it.
void click(QWidget* window, const char* name) {
    auto* button = child<QAbstractButton>(window, name);
    QVERIFY(button != nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Reads a stored user property as a number and gives -1.0 when the item lacks it. std::get throws
// std::bad_variant_access if the property holds another type.
double numberField(host::Item& item, const char* name) {
    const auto field = item.UserProperties()->Find(name);
    return field ? std::get<double>(field->Value()) : -1.0;
}

std::string textField(host::Item& item, const char* name) {
    const auto field = item.UserProperties()->Find(name);
    return field ? std::get<std::string>(field->Value()) : std::string("<none>");
}

}  // namespace

// Each private slot is a test. QtTest calls init before each one and cleanup after it, and feeds
// the matching _data slot's rows to data-driven tests.
class InspectorWindowTest : public QObject {
    Q_OBJECT

  private:
    // A new FormsFixture is created for every test function and dropped after it. No store
    // contents or fixture objects are shared between tests.
    std::unique_ptr<FormsFixture> f;

    // The window gets the item and the fixture's environment. It is shown so that isVisible,
    // focus, shortcuts and grab behave as on screen. The returned unique_ptr destroys the window
    // when the test's scope ends.
    std::unique_ptr<InspectorWindow> open(std::shared_ptr<host::Item> item) {
        auto window = std::make_unique<InspectorWindow>(std::move(item), f->environment());
        window->show();
        return window;
    }
    // Maps a message class to the folder its items are added to. Every class not matched below,
    // including Activity, Employee, ExpenseType and Rate, ends up in the "Activities" list.
    std::shared_ptr<host::MAPIFolder> folderOf(const QString& messageClass) {
        const std::string cls = messageClass.toStdString();
        if (cls == horalux::items::messageClassOf(horalux::items::ItemKind::TimeEntry))
            return f->timeEntries();
        if (cls == horalux::items::messageClassOf(horalux::items::ItemKind::Expense))
            return f->expenses();
        if (cls == horalux::items::messageClassOf(horalux::items::ItemKind::Project))
            return f->list("Projects");
        if (cls == horalux::items::messageClassOf(horalux::items::ItemKind::RatesData))
            return f->list("Rates Data");
        if (cls == horalux::items::messageClassOf(horalux::items::ItemKind::ExpenseTypesData))
            return f->list("Expense Types Data");
        return f->list("Activities");
    }

  private slots:
    void init() { f = std::make_unique<FormsFixture>(); }
    void cleanup() { f.reset(); }

    // Fills a new time entry through its widgets, saves it, checks the stored item, then reopens
    // it, edits it and saves again through the Save action.
    void timeEntryRoundTrip() {
        auto window = open(f->timeEntries()->Items()->Add(
            horalux::items::messageClassOf(horalux::items::ItemKind::TimeEntry)));
        QCOMPARE(window->windowTitle(), QStringLiteral("Untitled - Time Entry"));
        // The spy is attached before any edits, so its count reflects only the saves done in this
        // test.
        QSignalSpy saved(window.get(), &InspectorWindow::itemSaved);
        type(window.get(), "txtDate", QStringLiteral("3/9/2026"));
        type(window.get(), "txtStartTime", QStringLiteral("9:5"));
        QCOMPARE(textOf(window.get(), "txtStartTime"), QStringLiteral("9:05"));
        // The comma is read as a decimal point, so "1,5h" is 1.5 hours. The stored Duration
        // checked below is in minutes: 1.5 × 60 = 90.
        type(window.get(), "txtDuration", QStringLiteral("1,5h"));
        QCOMPARE(textOf(window.get(), "txtDuration"), QStringLiteral("1.5 hours"));
        choose(window.get(), "cboProject", QStringLiteral("P2 (Beta)"));
        // Typing just the code is enough: the box resolves "A1" to its full entry "A1 (Design)".
        type(window.get(), "cboActivity", QStringLiteral("A1"));
        QCOMPARE(textOf(window.get(), "cboActivity"), QStringLiteral("A1 (Design)"));
        click(window.get(), "chkBillable");
        type(window.get(), "txtPurpose", QStringLiteral("Sprint planning"));
        // btnSave keeps the window open. After the save the title is built from the purpose
        // instead of "Untitled".
        click(window.get(), "btnSave");
        QCOMPARE(saved.count(), 1);
        QCOMPARE(window->windowTitle(), QStringLiteral("Sprint planning - Time Entry"));
        window->close();

        // onlyItem gives the folder's single item; the QVERIFY below expects one to exist after
        // the save.
        auto stored = FormsFixture::onlyItem(*f->timeEntries());
        QVERIFY(stored);
        QCOMPARE(stored->Duration(), 90);
        QVERIFY(stored->Start() == horalux::base::makeDateTime(2026, 3, 9, 9, 5));
        QCOMPARE(textField(*stored, "Project"), std::string("P2"));

        // Reopening the stored item shows the saved values again, including the billable check box
        // ticked by the earlier click.
        auto reopened = open(stored);
        QCOMPARE(reopened->windowTitle(), QStringLiteral("Sprint planning - Time Entry"));
        QCOMPARE(textOf(reopened.get(), "txtDuration"), QStringLiteral("1.5 hours"));
        QCOMPARE(textOf(reopened.get(), "cboProject"), QStringLiteral("P2 (Beta)"));
        QVERIFY(child<QCheckBox>(reopened.get(), "chkBillable")->isChecked());
        type(reopened.get(), "txtDuration", QStringLiteral("2h"));
        choose(reopened.get(), "cboProject", QStringLiteral("P1 (Alpha)"));
        child<QAction>(reopened.get(), "actSave")->trigger();  // what Ctrl+S does
        stored = FormsFixture::onlyItem(*f->timeEntries());
        // "2h" is stored as 2 × 60 = 120 minutes, replacing the earlier 90.
        QCOMPARE(stored->Duration(), 120);
        QCOMPARE(textField(*stored, "Project"), std::string("P1"));
    }

    // Expense lines are numbered from 0 in widget names. Choosing a type fills the line's count
    // and amount, and the saved item keeps one property set per filled line.
    void expenseRoundTrip() {
        auto window = open(
            f->expenses()->Items()->Add(horalux::items::messageClassOf(horalux::items::ItemKind::Expense)));
        QCOMPARE(window->windowTitle(), QStringLiteral("Untitled - Expense"));
        type(window.get(), "txtDate", QStringLiteral("3/2/2026"));
        choose(window.get(), "cboExpenseType0", QStringLiteral("KM (Mileage)"));
        // Picking KM fills a count of 1 and an amount of 30 without any typing.
        QCOMPARE(textOf(window.get(), "txtCount0"), QStringLiteral("1"));
        QCOMPARE(textOf(window.get(), "txtAmount0"), QStringLiteral("30"));
        // Raising the count to 120 scales the line's stored amount: 120 × 30 = 3600, as checked
        // after the save.
        type(window.get(), "txtCount0", QStringLiteral("120"));
        type(window.get(), "txtBillPurpose0", QStringLiteral("Drive to the customer"));
        choose(window.get(), "cboExpenseType2", QStringLiteral("HOTEL (Hotel)"));
        type(window.get(), "txtAmount2", QStringLiteral("89.50"));
        // Trailing zeros are dropped when the field is tidied: "89.50" reads back as "89.5".
        QCOMPARE(textOf(window.get(), "txtAmount2"), QStringLiteral("89.5"));
        click(window.get(), "chkBillable2");
        // Save and Close both stores the item and hides the window.
        click(window.get(), "btnSaveAndClose");
        QVERIFY(!window->isVisible());

        auto stored = FormsFixture::onlyItem(*f->expenses());
        QVERIFY(stored);
        QCOMPARE(numberField(*stored, "Count0"), 120.0);
        QCOMPARE(numberField(*stored, "Amount0"), 3600.0);  // 120 km at 30 (once 30 alone)
        QCOMPARE(numberField(*stored, "Amount2"), 89.5);
        QVERIFY(!stored->UserProperties()->Find("Amount1"));

        auto reopened = open(stored);
        QCOMPARE(reopened->windowTitle(), QStringLiteral("Drive to the customer - Expense"));
        QCOMPARE(textOf(reopened.get(), "cboExpenseType2"), QStringLiteral("HOTEL (Hotel)"));
        QVERIFY(child<QCheckBox>(reopened.get(), "chkBillable2")->isChecked());
        choose(reopened.get(), "cboExpenseType1", QStringLiteral("MEAL (Meal)"));
        type(reopened.get(), "txtAmount1", QStringLiteral("12"));
        type(reopened.get(), "txtAmount2", QStringLiteral("79"));
        // save() reports success as true. This is the same path the buttons take, called directly.
        QVERIFY(reopened->save());
        stored = FormsFixture::onlyItem(*f->expenses());
        QCOMPARE(textField(*stored, "ExpenseType1"), std::string("MEAL"));
        QCOMPARE(numberField(*stored, "Amount1"), 12.0);
        QCOMPARE(numberField(*stored, "Amount2"), 79.0);
        QCOMPARE(numberField(*stored, "Amount0"), 3600.0);  // 120 km at 30 (once 30 alone)
    }

    // A new project starts with chkActive ticked. Its code, name and rate are stored, and the
    // active flag is kept in the item's Role as "Active" or "Inactive".
    void projectRoundTrip() {
        auto window = open(f->list("Projects")
                               ->Items()
                               ->Add(horalux::items::messageClassOf(horalux::items::ItemKind::Project)));
        QCOMPARE(window->windowTitle(), QStringLiteral("Untitled - Project"));
        QVERIFY(child<QCheckBox>(window.get(), "chkActive")->isChecked());
        type(window.get(), "txtCode", QStringLiteral("P5"));
        type(window.get(), "txtName", QStringLiteral("Harbour"));
        choose(window.get(), "cboRate", QStringLiteral("R1 (Standard)"));
        // Saving renames the window after the project's name, "Harbour".
        QVERIFY(window->save());
        QCOMPARE(window->windowTitle(), QStringLiteral("Harbour - Project"));
        window->close();

        // The item just saved with code P5 is expected to be found through this filter.
        auto found = f->list("Projects")->Items()->Find("[Mileage] = \"P5\"");
        QVERIFY(found);
        QCOMPARE(found->Role(), std::string("Active"));
        QCOMPARE(textField(*found, "Rate"), std::string("R1"));
        auto reopened = open(found);
        QCOMPARE(textOf(reopened.get(), "txtName"), QStringLiteral("Harbour"));
        type(reopened.get(), "txtName", QStringLiteral("Harbour Works"));
        // Unticking chkActive turns the stored Role from "Active" into "Inactive".
        click(reopened.get(), "chkActive");
        QVERIFY(reopened->save());
        found = f->list("Projects")->Items()->Find("[Mileage] = \"P5\"");
        QCOMPARE(found->Subject(), std::string("Harbour Works"));
        QCOMPARE(found->Role(), std::string("Inactive"));
    }

    // Each row names the form's message class, the field to fill, the text typed into it, the
    // label expected to show the error, and that label's exact text.
    void badFieldShowsItsMessageAndSavesNothing_data() {
        QTest::addColumn<QString>("messageClass");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        const QString time =
            QString::fromLatin1(horalux::items::messageClassOf(horalux::items::ItemKind::TimeEntry).data());
        const QString expense =
            QString::fromLatin1(horalux::items::messageClassOf(horalux::items::ItemKind::Expense).data());
        QTest::newRow("negative duration") << time << "txtDuration"
                                           << "-30"
                                           << "lblErrorDuration"
                                           << "A duration cannot be negative.";
        QTest::newRow("unreadable date") << time << "txtDate"
                                         << "31/31/2026"
                                         << "lblErrorDate"
                                         << "\"31/31/2026\" is not a date; write it as M/d/yyyy.";
        QTest::newRow("unknown project") << time << "cboProject"
                                         << "PX"
                                         << "lblErrorProject"
                                         << "\"PX\" is not in the list of projects.";
        QTest::newRow("type without amount") << expense << "cboExpenseType0"
                                             << "MEAL"
                                             << "lblErrorLine0"
                                             << "Line 1: the line has an expense type but no amount.";
        QTest::newRow("amount without type") << expense << "txtAmount4"
                                             << "12"
                                             << "lblErrorLine4"
                                             << "Line 5: choose an expense type.";
        // 2,000,000,000,000 is twice the largest amount the message allows.
        QTest::newRow("amount out of range")
            << QString::fromLatin1(horalux::items::messageClassOf(horalux::items::ItemKind::RatesData).data())
            << "txtAmount"
            << "2000000000000"
            << "lblErrorAmount"
            << "The amount cannot be more than 1,000,000,000,000.";
        // P1 is already one of the fixture's projects, so a new project cannot take that code.
        QTest::newRow("duplicate code")
            << QString::fromLatin1(horalux::items::messageClassOf(horalux::items::ItemKind::Project).data())
            << "txtCode"
            << "P1"
            << "lblErrorCode"
            << "\"P1\" is already in the list of projects.";
    }

    void badFieldShowsItsMessageAndSavesNothing() {
        QFETCH(QString, messageClass);
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        QFETCH(QString, message);
        // The count is read before Add, so the check below shows that the unsaved new item is not
        // counted in the folder.
        auto folder = folderOf(messageClass);
        const int before = folder->Items()->Count();
        auto window = open(folder->Items()->Add(messageClass.toStdString()));
        // A rates-data item has a rate chosen before the bad amount is typed, so the amount is the
        // field whose message the row expects.
        if (messageClass ==
            QString::fromLatin1(horalux::items::messageClassOf(horalux::items::ItemKind::RatesData).data())) {
            choose(window.get(), "cboRate", QStringLiteral("R1 (Standard)"));
        }
        // qPrintable's pointer lives only until the end of the full expression. That is enough
        // here because child uses it within the call.
        type(window.get(), qPrintable(editor), typed);
        QSignalSpy saved(window.get(), &InspectorWindow::itemSaved);
        click(window.get(), "btnSave");
        auto* shown = child<QLabel>(window.get(), qPrintable(label));
        QVERIFY(shown != nullptr);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->text(), message);
        // Besides the label beside the field, the status bar reports the refused save with the
        // prefix "Not saved: ".
        QVERIFY(window->statusBar()->currentMessage().startsWith(QStringLiteral("Not saved: ")));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(folder->Items()->Count(), before);
        // The item stays new and the title keeps "Untitled", so nothing about the failed save
        // reached the store.
        QVERIFY(window->model().isNew());
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("Untitled - ")));
        // Closing discards the new item.
        f->messages().answers = {host::MessageResult::No};
        window->close();
    }

    // Yes saves and closes, No discards and closes, Cancel keeps the window open. Only Yes leaves
    // one stored entry.
    void closeAsksToSaveDiscardOrCancel_data() {
        QTest::addColumn<host::MessageResult>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("stored");
        QTest::newRow("save") << host::MessageResult::Yes << true << 1;
        QTest::newRow("discard") << host::MessageResult::No << true << 0;
        QTest::newRow("cancel") << host::MessageResult::Cancel << false << 0;
    }

    void closeAsksToSaveDiscardOrCancel() {
        QFETCH(host::MessageResult, answer);
        QFETCH(bool, closed);
        QFETCH(int, stored);
        auto window = open(f->timeEntries()->Items()->Add(
            horalux::items::messageClassOf(horalux::items::ItemKind::TimeEntry)));
        QSignalSpy closedSpy(window.get(), &InspectorWindow::windowClosed);
        // Typing a duration changes the new item, which is what makes closing ask a question at
        // all.
        type(window.get(), "txtDuration", QStringLiteral("45"));
        // The fixture's message recorder answers with the queued result and records each
        // question's text in asked.
        f->messages().answers = {answer};
        window->close();
        QCOMPARE(f->messages().asked.size(), std::size_t{1});
        QVERIFY(f->messages().asked[0].find("Do you want to save") != std::string::npos);
        // A window that really closed is hidden and emits windowClosed exactly once. Cancel leaves
        // it visible with no signal.
        QCOMPARE(window->isVisible(), !closed);
        QCOMPARE(closedSpy.count(), closed ? 1 : 0);
        QCOMPARE(f->timeEntries()->Items()->Count(), stored);
    }

    // Answering Yes on close with an invalid duration runs the save, which refuses. The window
    // then stays open with the error label shown and nothing stored.
    void closeWithABadFieldAndSaveStaysOpen() {
        auto window = open(f->timeEntries()->Items()->Add(
            horalux::items::messageClassOf(horalux::items::ItemKind::TimeEntry)));
        QSignalSpy closedSpy(window.get(), &InspectorWindow::windowClosed);
        type(window.get(), "txtDuration", QStringLiteral("-5"));
        f->messages().answers = {host::MessageResult::Yes};
        window->close();
        QVERIFY(window->isVisible());
        QCOMPARE(closedSpy.count(), 0);
        QVERIFY(child<QLabel>(window.get(), "lblErrorDuration")->isVisible());
        QCOMPARE(f->timeEntries()->Items()->Count(), 0);
    }

    void aRefusedSaveSaysWhyAndKeepsTheWindow() {
        auto item = f->timeEntries()->Items()->Add(
            horalux::items::messageClassOf(horalux::items::ItemKind::TimeEntry));
        auto window = open(item);
        item->Delete();  // the store now refuses to save it
        type(window.get(), "txtDuration", QStringLiteral("30"));
        // Ok is queued to answer the error box that the refused save raises.
        f->messages().answers = {host::MessageResult::Ok};
        QVERIFY(!window->save());
        QCOMPARE(f->messages().asked.size(), std::size_t{1});
        // find returning 0 means the question text begins with this prefix rather than merely
        // containing it.
        QVERIFY(f->messages().asked[0].find("Horalux: The item could not be saved: ") == 0);
        QVERIFY(
            window->statusBar()->currentMessage().startsWith(QStringLiteral("The item could not be saved")));
        QVERIFY(window->isVisible());
        // Queues No so that any further question before the test ends is answered by discarding.
        f->messages().answers = {host::MessageResult::No};
    }

    // A new expense that was never edited closes without any question, emits windowClosed once,
    // and stores nothing.
    void unchangedNewItemClosesWithoutAskingAndLeavesNothing() {
        auto window = open(
            f->expenses()->Items()->Add(horalux::items::messageClassOf(horalux::items::ItemKind::Expense)));
        QSignalSpy closedSpy(window.get(), &InspectorWindow::windowClosed);
        child<QAction>(window.get(), "actClose")->trigger();  // what Esc does
        QVERIFY(!window->isVisible());
        QCOMPARE(closedSpy.count(), 1);
        QVERIFY(f->messages().asked.empty());
        QCOMPARE(f->expenses()->Items()->Count(), 0);
    }

    void keyboardSavesAndCloses() {
        auto window = open(f->timeEntries()->Items()->Add(
            horalux::items::messageClassOf(horalux::items::ItemKind::TimeEntry)));
        // Keys go to QApplication::focusWidget, which stays null until the window is active, so
        // the test waits for activation first.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QSignalSpy saved(window.get(), &InspectorWindow::itemSaved);
        QSignalSpy closed(window.get(), &InspectorWindow::windowClosed);
        // The first field has the focus; Tab moves through the fields in form order.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtDate"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtStartTime"));
        // The field after txtStartTime receives "2h". The stored 120 minutes below shows that this
        // is the duration field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2h"));
        // Ctrl+S is sent while focus is still in the duration field, yet the saved item already
        // has the typed value.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(FormsFixture::onlyItem(*f->timeEntries())->Duration(), 120);
        // Alt+P goes to the project list by its caption's mnemonic.
        QTest::keyClick(window.get(), Qt::Key_P, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cboProject"));
        // Escape closes right after the save without asking, because nothing changed since.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        QVERIFY(f->messages().asked.empty());
    }

    // Starting from cboEmployee, Tab visits a whole expense line (type, count, amount, billable,
    // purpose) before moving to the next line's type, rather than walking down a column.
    void tabWalksTheExpenseLinesRowByRow() {
        auto window = open(
            f->expenses()->Items()->Add(horalux::items::messageClassOf(horalux::items::ItemKind::Expense)));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // setFocus only works on an active window, hence the wait above.
        child<QWidget>(window.get(), "cboEmployee")->setFocus();
        const QStringList expected = {"cboExpenseType0", "txtCount0",       "txtAmount0",
                                      "chkBillable0",    "txtBillPurpose0", "cboExpenseType1"};
        for (const QString& name : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            // An editable combo box gives the focus to its line edit.
            if (qobject_cast<QComboBox*>(focused->parentWidget())) {
                focused = focused->parentWidget();
            }
            QCOMPARE(focused->objectName(), name);
        }
    }

    void newItemShowsTheDefaultSettings() {
        // Settings are written before the window opens, since a new item takes its defaults when
        // its form is built.
        FormsFixture::setSetting("Default_Project", "P1");
        FormsFixture::setSetting("Default_Employee", "E1");
        // The duration default is in minutes: "90" is shown as "1.5 hours", and "08:30" loses its
        // leading zero as "8:30".
        FormsFixture::setSetting("Default_Duration", "90");
        FormsFixture::setSetting("Default_StartTime", "08:30");
        // With Order_Employee set, the employee entry reads name then code, unlike the project
        // entries, which read code then name.
        FormsFixture::setSetting("Order_Employee", "1");
        auto window = open(f->timeEntries()->Items()->Add(
            horalux::items::messageClassOf(horalux::items::ItemKind::TimeEntry)));
        QCOMPARE(textOf(window.get(), "txtDate"), QStringLiteral("3/15/2026"));
        QCOMPARE(textOf(window.get(), "txtStartTime"), QStringLiteral("8:30"));
        QCOMPARE(textOf(window.get(), "txtDuration"), QStringLiteral("1.5 hours"));
        QCOMPARE(textOf(window.get(), "cboProject"), QStringLiteral("P1 (Alpha)"));
        QCOMPARE(textOf(window.get(), "cboEmployee"), QStringLiteral("Eve (E1)"));
        // No activity default is set, so the activity box starts empty.
        QCOMPARE(textOf(window.get(), "cboActivity"), QString());
        // The lists offer the active items in code order.
        auto* projects = child<QComboBox>(window.get(), "cboProject");
        // The project box has three entries. P1 and P2 sit at indices 1 and 2 in code order; index
        // 0 is not checked here.
        QCOMPARE(projects->count(), 3);
        QCOMPARE(projects->itemText(1), QStringLiteral("P1 (Alpha)"));
        QCOMPARE(projects->itemText(2), QStringLiteral("P2 (Beta)"));
    }

    // Choosing a line's expense type fills its amount through the add-in's GetAmount, and a later
    // change of project makes that lookup run again.
    void lineTypeFillsTheAmountThroughGetAmount() {
        auto window = open(
            f->expenses()->Items()->Add(horalux::items::messageClassOf(horalux::items::ItemKind::Expense)));
        choose(window.get(), "cboExpenseType3", QStringLiteral("HOTEL (Hotel)"));
        // HOTEL gives 95, and the add-in records exactly one GetAmount call for it.
        QCOMPARE(textOf(window.get(), "txtAmount3"), QStringLiteral("95"));
        QCOMPARE(f->addIn().calls["GetAmount"], 1);
        choose(window.get(), "cboExpenseType0", QStringLiteral("KM (Mileage)"));
        QCOMPARE(textOf(window.get(), "txtAmount0"), QStringLiteral("30"));
        choose(window.get(), "cboProject", QStringLiteral("P1 (Alpha)"));
        QCOMPARE(textOf(window.get(), "txtAmount0"), QStringLiteral("40"));
        // Queues No so that any question raised before the test ends discards the changes.
        f->messages().answers = {host::MessageResult::No};
    }

    void everyFieldHasACaptionAndTakesTheFocus_data() {
        QTest::addColumn<QString>("messageClass");
        for (const auto cls : {horalux::items::messageClassOf(horalux::items::ItemKind::TimeEntry),
                               horalux::items::messageClassOf(horalux::items::ItemKind::Expense),
                               horalux::items::messageClassOf(horalux::items::ItemKind::Project),
                               horalux::items::messageClassOf(horalux::items::ItemKind::Activity),
                               horalux::items::messageClassOf(horalux::items::ItemKind::Employee),
                               horalux::items::messageClassOf(horalux::items::ItemKind::ExpenseType),
                               horalux::items::messageClassOf(horalux::items::ItemKind::Rate),
                               horalux::items::messageClassOf(horalux::items::ItemKind::RatesData),
                               horalux::items::messageClassOf(horalux::items::ItemKind::ExpenseTypesData)}) {
            // Each row is named after its message class, so a failure names the form it happened
            // on.
            QTest::newRow(cls.data()) << QString::fromLatin1(cls.data());
        }
    }

    void everyFieldHasACaptionAndTakesTheFocus() {
        QFETCH(QString, messageClass);
        auto window = open(folderOf(messageClass)->Items()->Add(messageClass.toStdString()));
        // The title's kind is the part of the message class after its last dot. A new item's title
        // is "Untitled - " followed by that part.
        QCOMPARE(window->windowTitle(), QStringLiteral("Untitled - ") + messageClass.section('.', -1));
        const auto labels = window->findChildren<QLabel*>();
        // Only the central widget is searched, so the toolbar's buttons are checked separately
        // below.
        for (QWidget* editor : window->centralWidget()->findChildren<QWidget*>()) {
            const bool field = qobject_cast<QLineEdit*>(editor) || qobject_cast<QComboBox*>(editor) ||
                               qobject_cast<QPlainTextEdit*>(editor) || qobject_cast<QCheckBox*>(editor);
            if (!field || qobject_cast<QComboBox*>(editor->parentWidget())) {
                continue;  // a combo box's own line edit
            }
            QVERIFY2(!editor->objectName().isEmpty(), qPrintable(editor->metaObject()->className()));
            // TabFocus must be among the focus flags for Tab to reach the field. A policy of
            // Qt::ClickFocus alone fails this check.
            QVERIFY2(editor->focusPolicy() & Qt::TabFocus, qPrintable(editor->objectName()));
            QVERIFY2(!editor->accessibleName().isEmpty(), qPrintable(editor->objectName()));
            // A field counts as captioned if it is a check box (which carries its own text), is
            // the buddy of some label, or has a name ending in a digit, as the expense line fields
            // do.
            const bool captioned =
                qobject_cast<QCheckBox*>(editor) ||
                std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->buddy() == editor; }) ||
                editor->objectName().back().isDigit();  // expense lines: the column header is line 1's buddy
            QVERIFY2(captioned, qPrintable(editor->objectName()));
        }
        // Every form has all three tool buttons, whatever its kind.
        for (const char* button : {"btnSave", "btnSaveAndClose", "btnClose"}) {
            QVERIFY(child<QToolButton>(window.get(), button) != nullptr);
        }
    }

    // Pictures of every form for looking at them: written when FORMS_SHOTS_DIR names a folder.
    void renderEveryForm() {
        // Without FORMS_SHOTS_DIR the test is skipped rather than failing, so normal runs write no
        // files.
        const char* dir = std::getenv("FORMS_SHOTS_DIR");
        if (dir == nullptr) {
            QSKIP("set FORMS_SHOTS_DIR to write the pictures");
        }
        // These defaults give the pictures filled project, expense type and duration fields
        // instead of empty ones.
        FormsFixture::setSetting("Default_Project", "P1");
        FormsFixture::setSetting("Default_ExpenseType", "KM");
        FormsFixture::setSetting("Default_Duration", "60");
        // Seven of the nine kinds from the caption test are drawn; Employee and ExpenseType are
        // left out.
        for (const auto cls : {horalux::items::messageClassOf(horalux::items::ItemKind::TimeEntry),
                               horalux::items::messageClassOf(horalux::items::ItemKind::Expense),
                               horalux::items::messageClassOf(horalux::items::ItemKind::Project),
                               horalux::items::messageClassOf(horalux::items::ItemKind::Activity),
                               horalux::items::messageClassOf(horalux::items::ItemKind::Rate),
                               horalux::items::messageClassOf(horalux::items::ItemKind::RatesData),
                               horalux::items::messageClassOf(horalux::items::ItemKind::ExpenseTypesData)}) {
            auto window = open(folderOf(QString::fromLatin1(cls.data()))->Items()->Add(cls));
            if (cls == horalux::items::messageClassOf(horalux::items::ItemKind::Expense)) {
                choose(window.get(), "cboExpenseType1", QStringLiteral("HOTEL (Hotel)"));
                type(window.get(), "txtBillPurpose1", QStringLiteral("Two nights"));
                choose(window.get(), "cboExpenseType2", QStringLiteral("MEAL (Meal)"));
                window->save();  // line 3 has no amount: its message shows
            }
            if (cls == horalux::items::messageClassOf(horalux::items::ItemKind::TimeEntry)) {
                // A negative duration makes the save refuse, so the time entry's picture shows the
                // duration error label.
                type(window.get(), "txtDuration", QStringLiteral("-1,5h"));
                window->save();
            }
            // Pending events are handled first, so the layout and the error labels are in place
            // before the window is grabbed.
            QCoreApplication::processEvents();
            // Each picture is named after the form for its message class, with a .png extension,
            // inside the given folder.
            const std::string name = std::string(horalux::desktop::formNameOf(cls)) + ".png";
            const auto path = std::filesystem::path(dir) / name;
            // grab renders the window to a pixmap. save returns false if the file cannot be
            // written, which fails the test.
            QVERIFY(window->grab().save(QString::fromStdString(path.string())));
            // The window is destroyed at the end of each pass through the loop. No is queued first
            // so that any question asked then is answered by discarding.
            f->messages().answers = {host::MessageResult::No};
        }
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(InspectorWindowTest)
#include "inspectorwindow_test.moc"
