// How the item windows read to their users: messages that go when a field is put right, "Saved." gone
// with the next edit, a form that keeps its size when messages come, notes on texts read unexpectedly,
// captions announced for every field, text set by assistive tools saved as typed text is, and focus that
// shows.
#include "hosts/desktop/forms/inspectorwindow.h"

#include "hosts/desktop/formmodels/formmodels.h"
#include "tests/hosts/desktop/formmodels/formsfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QtTest>

using horalux::desktop::InspectorWindow;
using horalux::formstest::FormsFixture;
namespace host = horalux::host;
namespace items = horalux::items;

namespace {

// Types as a user does; Return tidies the field as leaving it does.
void type(QWidget* window, const QString& name, const QString& text, bool leave = true) {
    // Line edits and a combo box's typing box are cleared with select-all and Delete, then typed
    // into; leave set to false stops before Return, so a case can look at the form while the text
    // is still being typed.
    QWidget* editor = window->findChild<QWidget*>(name);
    QVERIFY2(editor != nullptr, qPrintable(name));
    QLineEdit* line = qobject_cast<QLineEdit*>(editor);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        line = combo->lineEdit();
    }
    if (line != nullptr) {
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
        if (leave) {
            QTest::keyClick(line, Qt::Key_Return);
        }
        return;
    }
    // Any other editor must be a plain text edit, where typing replaces the selection and no
    // Return is sent, since there it would add a line break.
    auto* plain = qobject_cast<QPlainTextEdit*>(editor);
    QVERIFY(plain != nullptr);
    plain->selectAll();
    QTest::keyClicks(plain, text);
}

// Each field's message is a label named lblError and the field, such as lblErrorDuration.
QLabel* message(QWidget* window, const QString& field) {
    return window->findChild<QLabel*>("lblError" + field);
}

// A hidden label reads as no message even if it still holds text, and a missing one reads as empty
// too.
QString shown(QWidget* window, const QString& field) {
    QLabel* label = message(window, field);
    return label != nullptr && label->isVisible() ? label->text() : QString();
}

}  // namespace

// init and cleanup give each case a new fixture, so entries saved by one case never reach another.
class FormReadingTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<FormsFixture> f;

    std::unique_ptr<InspectorWindow> newTimeEntry() {
        auto window = std::make_unique<InspectorWindow>(
            f->timeEntries()->Items()->Add(items::messageClassOf(items::ItemKind::TimeEntry)),
            f->environment());
        window->show();
        return window;
    }
    // Every field of a time entry filled so that it saves.
    void fillWell(QWidget* window) {
        // The fixture's regional settings are US ones by default, so this is March 9, the date the
        // assistive-tools case expects back.
        type(window, "txtDate", "3/9/2026");
        type(window, "txtStartTime", "9:00");
        type(window, "txtDuration", "1h");
        type(window, "cboProject", "P1");
        type(window, "txtPurpose", "Review");
    }

  private slots:
    void init() { f = std::make_unique<FormsFixture>(); }
    void cleanup() { f.reset(); }

    // Each row pairs a field with its editor, a text that is refused and one that is accepted: -30
    // is negative, month 31 does not exist, and PX is not one of the fixture's project codes.
    void messageGoesWhenItsFieldReadsWell_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("good");
        QTest::newRow("duration") << "Duration"
                                  << "txtDuration"
                                  << "-30"
                                  << "30";
        QTest::newRow("date") << "Date"
                              << "txtDate"
                              << "31/31/2026"
                              << "3/10/2026";
        QTest::newRow("project") << "Project"
                                 << "cboProject"
                                 << "PX"
                                 << "P2";
    }
    void messageGoesWhenItsFieldReadsWell() {
        QFETCH(QString, field);
        QFETCH(QString, editor);
        QFETCH(QString, bad);
        QFETCH(QString, good);
        auto window = newTimeEntry();
        fillWell(window.get());
        type(window.get(), editor, bad);
        // A second broken field, so the case can show that putting one right leaves the other's
        // message alone.
        type(window.get(), "txtStartTime", "nine");
        QVERIFY(!window->save());
        QVERIFY(!shown(window.get(), field).isEmpty());
        QVERIFY(!shown(window.get(), "StartTime").isEmpty());

        // Put right while typing, before leaving the field: its message goes, the other's stays.
        type(window.get(), editor, good, false);
        QCOMPARE(shown(window.get(), field), QString());
        QVERIFY(!shown(window.get(), "StartTime").isEmpty());
        // Typing never raises a message of its own before a save.
        type(window.get(), "cboActivity", "ZZ");
        QCOMPARE(shown(window.get(), "Activity"), QString());
        type(window.get(), "cboActivity", "");
        type(window.get(), "txtStartTime", "9:15");
        QCOMPARE(shown(window.get(), "StartTime"), QString());
        // With the row's field and the start time put right and the activity empty, the save goes
        // through.
        QVERIFY(window->save());
    }

    void savedGoesWithTheNextEdit() {
        auto window = newTimeEntry();
        fillWell(window.get());
        QVERIFY(window->save());
        QCOMPARE(window->statusBar()->currentMessage(), QString("Saved."));
        // The purpose box is a plain text edit, so the edit that clears the status is typing
        // alone, with no Return.
        type(window.get(), "txtPurpose", "Review of the plans");
        QCOMPARE(window->statusBar()->currentMessage(), QString());
    }

    void messagesNeitherGrowTheFormNorHideItsLastField() {
        auto window = newTimeEntry();
        // Waiting until exposed lets the size and the last field's geometry be laid out before
        // they are noted.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QSize size = window->size();
        QWidget* last = window->findChild<QWidget*>("txtPurpose");
        const QRect before = last->geometry();
        type(window.get(), "txtDate", "31/31/2026");
        type(window.get(), "txtStartTime", "nine");
        type(window.get(), "txtDuration", "-30");
        type(window.get(), "cboProject", "PX");
        type(window.get(), "cboActivity", "a long code that is in no list of activities at all");
        QVERIFY(!window->save());
        for (const char* field : {"Date", "StartTime", "Duration", "Project", "Activity"}) {
            QVERIFY2(!shown(window.get(), field).isEmpty(), field);
        }
        // Lets pending layout run before sizes are compared, so a late resize would be caught.
        QApplication::processEvents();
        QCOMPARE(window->size(), size);
        QCOMPARE(last->geometry(), before);
        // The field's rectangle in window coordinates must lie inside the central widget's, which
        // uses the same coordinates, so the field is not pushed out of the visible form.
        const QRect inWindow(last->mapTo(window.get(), QPoint(0, 0)), last->size());
        QVERIFY(window->centralWidget()->geometry().contains(inWindow));
    }

    // Rows give the typed text, the note shown both while typing and after leaving, and the tidied
    // text. For example 2h 30m tidies to 2 minutes with a note, while 1,5h and 90 both tidy to 1.5
    // hours with none.
    void textsReadUnexpectedlyShowTheirReading_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("tidied");
        // The notes join the reading and its reason with an em dash.
        const QString dash = QString::fromUtf8("\u2014");
        QTest::newRow("two numbers in minutes") << "Duration"
                                                << "2h 30m"
                                                << "2 minutes " + dash + " only the first number counts"
                                                << "2 minutes";
        QTest::newRow("two numbers in hours") << "Duration"
                                              << "1 h 30"
                                              << "1 hour " + dash + " only the first number counts"
                                              << "1 hour";
        QTest::newRow("decimal comma is one number") << "Duration"
                                                     << "1,5h"
                                                     << ""
                                                     << "1.5 hours";
        QTest::newRow("plain minutes") << "Duration"
                                       << "90"
                                       << ""
                                       << "1.5 hours";
        QTest::newRow("hour past the day is refused, not read") << "StartTime"
                                                                << "25:10"
                                                                << ""
                                                                << "25:10";
        QTest::newRow("minute past the hour is refused, not read") << "StartTime"
                                                                   << "9:75"
                                                                   << ""
                                                                   << "9:75";
        QTest::newRow("short minutes") << "StartTime"
                                       << "9:5"
                                       << ""
                                       << "9:05";
    }
    void textsReadUnexpectedlyShowTheirReading() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        QFETCH(QString, tidied);
        auto window = newTimeEntry();
        // While typing, and after leaving tidies the text: the note stays until the text changes.
        type(window.get(), "txt" + field, typed, false);
        QCOMPARE(shown(window.get(), field), note);
        type(window.get(), "txt" + field, typed);
        QCOMPARE(window->findChild<QLineEdit*>("txt" + field)->text(), tidied);
        QCOMPARE(shown(window.get(), field), note);
        // The same note is the editor's accessible description, so a screen reader speaks it with
        // the field.
        QCOMPARE(window->findChild<QWidget*>("txt" + field)->accessibleDescription(), note);
        // Typing other text, 45 here, must clear the note.
        type(window.get(), "txt" + field, "45");
        QCOMPARE(shown(window.get(), field), QString());
    }

    void everyFieldIsAnnouncedByItsCaption_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("caption");
        QTest::newRow("project drop-down") << "cboProject"
                                           << "lblProject";
        QTest::newRow("activity drop-down") << "cboActivity"
                                            << "lblActivity";
        QTest::newRow("duration") << "txtDuration"
                                  << "lblDuration";
        QTest::newRow("purpose") << "txtPurpose"
                                 << "lblPurpose";
    }
    // Checks that the accessibility relations name the caption as the field's label, and that the
    // spoken name is the caption without its mnemonic ampersand and colon, so a caption of
    // &Duration: would be spoken as Duration.
    void everyFieldIsAnnouncedByItsCaption() {
        QFETCH(QString, editor);
        QFETCH(QString, caption);
        auto window = newTimeEntry();
        QWidget* field = window->findChild<QWidget*>(editor);
        QLabel* label = window->findChild<QLabel*>(caption);
        QVERIFY(field != nullptr && label != nullptr);
        QAccessibleInterface* fieldInterface = QAccessible::queryAccessibleInterface(field);
        QAccessibleInterface* labelInterface = QAccessible::queryAccessibleInterface(label);
        bool labelled = false;
        // Each relation pairs another interface with flags; the field counts as labelled when any
        // pair points at the caption's interface with the Label flag.
        for (const auto& [other, relation] : fieldInterface->relations(QAccessible::Label)) {
            labelled = labelled || (other == labelInterface && relation.testFlag(QAccessible::Label));
        }
        QVERIFY2(labelled, "the caption is not the field's label");
        QString spoken = label->text();
        spoken.remove('&').remove(':');
        // The drop-down's typing box, which takes the focus, answers to the caption as well.
        if (auto* combo = qobject_cast<QComboBox*>(field)) {
            QCOMPARE(QAccessible::queryAccessibleInterface(combo->lineEdit())->text(QAccessible::Name),
                     spoken);
        } else {
            QCOMPARE(fieldInterface->text(QAccessible::Name), spoken);
        }
    }

    // fillWell types 1h and 9:00; both are then changed without key events, so the form must pick
    // up text it never saw typed.
    void textSetByAssistiveToolsIsSavedAsTypedText() {
        auto window = newTimeEntry();
        fillWell(window.get());
        // What voice control does: set the text through the accessibility interface, then save.
        auto* duration = window->findChild<QLineEdit*>("txtDuration");
        QAccessibleInterface* durationInterface = QAccessible::queryAccessibleInterface(duration);
        QVERIFY(durationInterface->editableTextInterface() != nullptr);
        // The range covers the whole current text, so 2h replaces it rather than being inserted.
        durationInterface->editableTextInterface()->replaceText(0, static_cast<int>(duration->text().size()),
                                                                "2h");
        QCOMPARE(duration->text(), QString("2h"));
        auto* start = window->findChild<QLineEdit*>("txtStartTime");
        // Start time is set through the Value text instead, the other way a tool may set a field.
        QAccessible::queryAccessibleInterface(start)->setText(QAccessible::Value, "13:45");
        QVERIFY(window->save());
        window->close();
        const auto stored = FormsFixture::onlyItem(*f->timeEntries());
        QVERIFY(stored);
        // 2h is 120 minutes, and the stored start joins fillWell's March 9 with the 13:45 set
        // here.
        QCOMPARE(stored->Duration(), 120);
        QVERIFY(stored->Start() == horalux::base::makeDateTime(2026, 3, 9, 13, 45));
    }

    void focusShowsOnCheckBoxesAndTheLongText_data() {
        QTest::addColumn<QString>("editor");
        QTest::newRow("check box") << "chkBillable";
        QTest::newRow("purpose") << "txtPurpose";
    }
    void focusShowsOnCheckBoxesAndTheLongText() {
        QFETCH(QString, editor);
        auto window = newTimeEntry();
        // The window is made active and waited for, so focus changes take effect before images are
        // grabbed.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* field = window->findChild<QWidget*>(editor);
        auto* other = window->findChild<QWidget*>("txtDate");
        // Focus goes elsewhere first, with the reason keyboard navigation gives, so the unfocused
        // image is of the field as a user tabbing past sees it.
        other->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(other->hasFocus());
        const QImage unfocused = field->grab().toImage();
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        const QImage focused = field->grab().toImage();
        QCOMPARE(focused.size(), unfocused.size());
        // A frame's worth of pixels changes, not a caret's.
        int changed = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                changed += focused.pixel(x, y) != unfocused.pixel(x, y) ? 1 : 0;
            }
        }
        // The count must reach width plus height: a caret changes about one column of the field's
        // height, while a frame changes pixels along its edges. For a 100 by 20 box that is 120
        // pixels.
        QVERIFY2(changed >= focused.width() + focused.height(), qPrintable(QString::number(changed)));
    }
};

// Creates the application widgets need and runs each private slot, with its _data rows, as a case.
QTEST_MAIN(FormReadingTest)
#include "formreading_test.moc"
