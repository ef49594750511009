// The add-in's own windows in the running desktop with the built add-in library loaded: Options from the
// Horalux menu changed by the keyboard and stored, a refused write keeping Options open, the folder picker
// storing its path at once (Cancel in Options keeps it), the About box and its link, and the Tip of the Day
// after start.
#include "addin/settings/aboutbox.h"
#include "addin/settings/settingsstore.h"
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "tests/hosts/desktop/desktopfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace horalux;
using namespace horalux::desktop;
using namespace horalux::testsupport;

namespace {

// Reads from the user scope, the scope the tests check after the add-in's dialogs have written
// their values; settings seeded through the fixture are read back the same way.
std::string setting(std::string_view name) {
    return settings::ReadSetting(host::SettingsScope::User, name);
}

// A desktop on a blank store with two projects, the built add-in registered for the user.
struct DialogsDesktop {
    // The projects are added Beta (P2) first and Alpha (P1) second, yet the Options test expects
    // P1 at the top of the combo box and P2 at index 1.
    DialogsDesktop() {
        store = fixture.addBlankStore("horalux.pst");
        const auto projects = folderOf(*store, "1. Time Entries\\Projects");
        addReference(*projects, "P2", "Beta");
        addReference(*projects, "P1", "Alpha");
        // Registers the built library under the add-in's published name, so the host loads the
        // real add-in rather than a test double.
        DesktopFixture::registerAddIn("Horalux.Connect", HORALUX_PLUGIN_FILE);
        // Appending an empty path component leaves a trailing separator on the fixture directory;
        // the tip tests put their Local/tipofday.en under that directory, and the "en" suffix
        // matches the Language setting written next.
        settings::WriteSetting(host::SettingsScope::Machine, "AppPath", (fixture.dir().path() / "").string());
        settings::WriteSetting(host::SettingsScope::Machine, "Language", "en");
    }
    // Kept apart from the constructor so a test can seed settings and arm whenShown before the
    // host starts; the Tip of the Day opens during startInteractive, so its test must arm first.
    // Only the message and document services are supplied, and both record what the add-in asks of
    // them.
    void start() {
        host = std::make_unique<DesktopHost>(
            host::HostServices{nullptr, messages, nullptr, documents, nullptr, nullptr, nullptr, nullptr});
        window = host->startInteractive();
    }
    // Matches the entry text exactly, ampersand included, and returns null while the menu has not
    // been built yet; that is why each test waits on it with QTRY_VERIFY before triggering.
    QAction* entry(const char* menuName, const QString& text) const {
        auto* menu = window->menuBar()->findChild<QMenu*>(menuName);
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    DesktopFixture fixture;
    std::shared_ptr<store::PersonalStore> store;
    std::shared_ptr<RecordingMessages> messages = std::make_shared<RecordingMessages>();
    std::shared_ptr<RecordingDocuments> documents = std::make_shared<RecordingDocuments>();
    std::unique_ptr<DesktopHost> host;
    QPointer<ExplorerWindow> window;
};

// Only the application's active modal widget counts, and only when its object name matches; any
// other window yields null.
QWidget* modal(const QString& objectName) {
    QWidget* widget = QApplication::activeModalWidget();
    return widget != nullptr && widget->objectName() == objectName ? widget : nullptr;
}

// Runs `steps` once the modal window `objectName` is up; whatever happens in them, that window is closed
// afterwards, so a failing check never leaves the test waiting in the window's loop. The window is looked
// for by a polling timer rather than a waiting loop, so a window opened from inside `steps` of another is
// found too.
void whenShown(const QString& objectName, std::function<void(QWidget*)> steps) {
    // The timer has no parent; it stops and deletes itself once the window is found or the
    // deadline passes, so every call cleans up after one outcome.
    auto* poll = new QTimer;
    const QDeadlineTimer deadline(std::chrono::seconds(20));
    // Everything is captured by value because the lambda runs after whenShown has returned, inside
    // the modal loop that the later trigger() call enters.
    QObject::connect(poll, &QTimer::timeout, [poll, deadline, objectName, steps = std::move(steps)] {
        QWidget* window = modal(objectName);
        // Keeps polling every tick until the window is up or 20 seconds have gone; past the
        // deadline the lambda falls through to the failing check below.
        if (window == nullptr && !deadline.hasExpired()) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        // A failed QVERIFY2 here returns only from the lambda, not from the test function; the
        // failure is still recorded, and the timer is already stopped, so it does not fire again.
        QVERIFY2(window != nullptr, qPrintable(objectName + " was not shown"));
        // The steps may close and delete the window, so the pointer is checked through a QPointer
        // afterwards.
        QPointer<QWidget> guard(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        steps(window);
        // Rejecting a dialog that is still open ends its exec loop, so the test's trigger()
        // returns even when the steps bailed out early.
        if (guard != nullptr && guard->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(guard.data())) {
                dialog->reject();
            }
        }
    });
    // Started before the menu entry is triggered; its ticks are then delivered inside the dialog's
    // own event loop.
    poll->start(10);
}

// A key as the keyboard sends it: to the widget that has the focus in `window`.
void press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sending the key to the top-level window would bypass the focused child, so the focus widget
    // receives it; the window itself receives it only when nothing inside has focus.
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

template <typename T>
T* child(QWidget* window, const char* objectName) {
    return window->findChild<T*>(objectName);
}

}  // namespace

class AddInDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void optionsFromTheMenuStoreWhatTheKeyboardChanged();
    void aRefusedWriteIsReportedAndOptionsStaysOpen();
    void thePickerStoresAtOnceAndCancelInOptionsKeepsIt();
    void aboutBoxLinkWarnsWhenTheSiteCannotBeOpened();
    void tipOfTheDayAfterStartFollowsItsBox();
    void noTipWithoutTheSetting();
};

// The settings are written before start so Options opens showing them.
void AddInDialogsTest::optionsFromTheMenuStoreWhatTheKeyboardChanged() {
    DialogsDesktop desktop;
    desktop.fixture.setSetting("Default_Project", "P1");
    desktop.fixture.setSetting("Company_Name", "Old name");
    desktop.start();
    QTRY_VERIFY(desktop.entry("menu_Horalux", "&Options...") != nullptr);
    bool checked = false;
    whenShown("frmOptions", [&](QWidget* options) {
        QCOMPARE(options->windowTitle(), QString("Horalux Options"));
        auto* tabs = child<QTabWidget>(options, "tabOptions");
        QVERIFY(tabs != nullptr);
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(QStringList({tabs->tabText(0), tabs->tabText(1), tabs->tabText(2), tabs->tabText(3)}),
                 QStringList({"General", "View", "Folder Locations", "Other"}));
        auto* apply = child<QAbstractButton>(options, "cmbApply");
        // Apply starts disabled, and the test expects the Down key's change of project to enable
        // it.
        QVERIFY(!apply->isEnabled());
        auto* project = child<QComboBox>(options, "cboProject");
        QCOMPARE(project->currentText(), QString("P1  (Alpha)"));
        QCOMPARE(project->count(), 2);
        QCOMPARE(project->itemText(1), QString("P2  (Beta)"));
        QCOMPARE(child<QComboBox>(options, "cboEmployee")->currentIndex(), -1);

        project->setFocus();
        press(options, Qt::Key_Down);
        QCOMPARE(project->currentText(), QString("P2  (Beta)"));
        QVERIFY(apply->isEnabled());
        auto* duration = child<QLineEdit>(options, "txtDuration");
        duration->setFocus();
        QTest::keyClicks(duration, "1,5h");

        // Ctrl+Tab moves to the next tab, and the test expects the focus to land on that tab's
        // first control.
        press(options, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(options->focusWidget()->objectName(), QString("chkFolderProject"));
        press(options, Qt::Key_Space);
        QVERIFY(!child<QCheckBox>(options, "chkFolderProject")->isChecked());

        press(options, Qt::Key_Tab, Qt::ControlModifier);
        press(options, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 3);
        QCOMPARE(options->focusWidget()->objectName(), QString("txtCompanyName"));
        // Ctrl+A selects the seeded "Old name" so the typed text replaces it instead of being
        // appended.
        press(options, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(options->focusWidget(), "Velbrook");
        press(options, Qt::Key_Return);  // the default button, Ok
        QTRY_VERIFY(!options->isVisible());
        checked = true;
    });
    desktop.entry("menu_Horalux", "&Options...")->trigger();
    // trigger() does not return until the dialog's loop ends, so by this point the steps have run
    // and set checked.
    QVERIFY(checked);
    QCOMPARE(setting("Default_Project"), std::string("P2"));
    QCOMPARE(setting("Default_Duration"), std::string("1,5h"));
    QCOMPARE(setting("Folder_Project"), std::string("1"));
    // Order_Project and Default_StartTime were never touched in the dialog; the test still expects
    // Ok to have stored these values for them.
    QCOMPARE(setting("Order_Project"), std::string("0"));
    QCOMPARE(setting("Default_StartTime"), std::string("none"));
    QCOMPARE(setting("Company_Name"), std::string("Velbrook"));
    QCOMPARE(desktop.messages->texts.size(), std::size_t{0});
}

void AddInDialogsTest::aRefusedWriteIsReportedAndOptionsStaysOpen() {
    DialogsDesktop desktop;
    desktop.start();
    QTRY_VERIFY(desktop.entry("menu_Horalux", "&Options...") != nullptr);
    // The user-scope settings file inside the fixture directory; making it read-only makes the
    // add-in's write of User_Name fail.
    const auto userFile = desktop.fixture.dir() / "user" / "registry.json";
    bool checked = false;
    whenShown("frmOptions", [&](QWidget* options) {
        // This replaces all permission bits, leaving the owner with read access only.
        std::filesystem::permissions(userFile, std::filesystem::perms::owner_read);
        auto* tabs = child<QTabWidget>(options, "tabOptions");
        tabs->setCurrentIndex(3);
        QTest::keyClicks(child<QLineEdit>(options, "txtUserName"), "Eve");
        child<QAbstractButton>(options, "cmbOk")->click();
        // Ok reports exactly one message naming the failed setting under the Horalux title, and
        // the dialog stays open with the typed text intact.
        QCOMPARE(desktop.messages->texts.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(desktop.messages->texts[0]).contains("User_Name"));
        QCOMPARE(desktop.messages->titles[0], std::string("Horalux"));
        QVERIFY(options->isVisible());
        QCOMPARE(child<QLineEdit>(options, "txtUserName")->text(), QString("Eve"));

        // With write access back, Apply stores the value, keeps the dialog open and disables
        // itself again.
        std::filesystem::permissions(
            userFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        child<QAbstractButton>(options, "cmbApply")->click();
        QVERIFY(options->isVisible());
        QVERIFY(!child<QAbstractButton>(options, "cmbApply")->isEnabled());
        press(options, Qt::Key_Escape);
        QTRY_VERIFY(!options->isVisible());
        checked = true;
    });
    desktop.entry("menu_Horalux", "&Options...")->trigger();
    // Restored once more in case a failed check returned from the steps before the restore inside
    // them.
    std::filesystem::permissions(userFile,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    QVERIFY(checked);
    QCOMPARE(setting("User_Name"), std::string("Eve"));
    // Still the single message from the refused write; the successful Apply added none.
    QCOMPARE(desktop.messages->texts.size(), std::size_t{1});
}

void AddInDialogsTest::thePickerStoresAtOnceAndCancelInOptionsKeepsIt() {
    DialogsDesktop desktop;
    desktop.start();
    QTRY_VERIFY(desktop.entry("menu_Horalux", "&Options...") != nullptr);
    bool checked = false;
    whenShown("frmOptions", [&](QWidget* options) {
        auto* tabs = child<QTabWidget>(options, "tabOptions");
        press(options, Qt::Key_Tab, Qt::ControlModifier);
        press(options, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 2);
        auto* rows = child<QTreeWidget>(options, "lvwFolders");
        // Nine folder rows; Projects is row 6 and has no path yet.
        QCOMPARE(rows->topLevelItemCount(), 9);
        QCOMPARE(rows->topLevelItem(6)->text(0), QString("Projects"));
        QCOMPARE(rows->topLevelItem(6)->text(1), QString());
        rows->setFocus();
        // Six Down presses from the first row reach row 6, which the next check confirms.
        for (int i = 0; i < 6; ++i) {
            press(options, Qt::Key_Down);
        }
        QCOMPARE(rows->currentItem()->text(0), QString("Projects"));

        bool picked = false;
        // Armed before Modify... is pressed; its timer fires inside the Options dialog's loop, and
        // modal() then sees the picker as the active modal widget.
        whenShown("frmSelectFolder", [&](QWidget* picker) {
            QCOMPARE(picker->windowTitle(), QString("Select Path"));
            QCOMPARE(child<QLineEdit>(picker, "txtFolder")->text(), QString("Projects"));
            QCOMPARE(child<QLineEdit>(picker, "txtPath")->text(), QString());
            auto* tree = child<QTreeWidget>(picker, "tvwFolders");
            QCOMPARE(tree->topLevelItemCount(), 1);
            QCOMPARE(tree->topLevelItem(0)->text(0), QString("Horalux"));
            QVERIFY(tree->selectedItems().isEmpty());
            QCOMPARE(picker->focusWidget(), tree);
            // Space selects the focused root folder and sets the path; Right expands it and Down
            // moves to its first child, so the path follows the selection.
            press(picker, Qt::Key_Space);
            QCOMPARE(child<QLineEdit>(picker, "txtPath")->text(), QString("\\Horalux"));
            press(picker, Qt::Key_Right);
            press(picker, Qt::Key_Down);
            QCOMPARE(child<QLineEdit>(picker, "txtPath")->text(), QString("\\Horalux\\1. Time Entries"));
            child<QAbstractButton>(picker, "cmbOk")->click();
            QTRY_VERIFY(!picker->isVisible());
            picked = true;
        });
        press(options, Qt::Key_Tab);
        QCOMPARE(options->focusWidget()->objectName(), QString("cmbModify"));
        press(options, Qt::Key_Space);
        QTRY_VERIFY(picked);
        // The picker's Ok writes the path immediately, before Options itself is confirmed or
        // cancelled.
        QCOMPARE(setting("Path_Projects"), std::string("\\Horalux\\1. Time Entries"));
        QCOMPARE(rows->topLevelItem(6)->text(1), QString("\\Horalux\\1. Time Entries"));
        QVERIFY2(!child<QAbstractButton>(options, "cmbApply")->isEnabled(), "Modify... enables no Apply");
        // This change is cancelled by Escape, so Default_Duration stays unwritten while the picked
        // path survives.
        child<QLineEdit>(options, "txtDuration")->setText("changed, then cancelled");
        press(options, Qt::Key_Escape);
        QTRY_VERIFY(!options->isVisible());
        checked = true;
    });
    desktop.entry("menu_Horalux", "&Options...")->trigger();
    QVERIFY(checked);
    QCOMPARE(setting("Path_Projects"), std::string("\\Horalux\\1. Time Entries"));
    QCOMPARE(setting("Default_Duration"), std::string());
}

void AddInDialogsTest::aboutBoxLinkWarnsWhenTheSiteCannotBeOpened() {
    DialogsDesktop desktop;
    // Makes the recorded document service report that opening the site failed.
    desktop.documents->answer = false;
    desktop.start();
    QTRY_VERIFY(desktop.entry("menu_Help", "About Horalux") != nullptr);
    bool checked = false;
    whenShown("frmAbout", [&](QWidget* about) {
        QCOMPARE(about->windowTitle(), QString("About Horalux"));
        QCOMPARE(child<QLabel>(about, "lblName")->text(), QString("Horalux 2.4"));
        QCOMPARE(child<QLabel>(about, "lblRelease")->text(), QString("(Release 2.4.97)"));
        auto* link = child<QLabel>(about, "lblURL");
        QVERIFY(link->text().contains(QString::fromUtf8(settings::kMakerWebSite.data())));
        // Emits the label's linkActivated signal directly rather than clicking the link text.
        QVERIFY(QMetaObject::invokeMethod(link, "linkActivated",
                                          Q_ARG(QString, QString::fromUtf8(settings::kMakerWebSite.data()))));
        // The add-in tries to open the site once, and on the reported failure shows exactly the
        // warning text that openDocumentWarning builds.
        QCOMPARE(desktop.documents->opened, std::vector<std::string>{std::string(settings::kMakerWebSite)});
        QCOMPARE(desktop.messages->texts,
                 std::vector<std::string>{settings::openDocumentWarning(settings::kMakerWebSite)});
        press(about, Qt::Key_Escape);
        QTRY_VERIFY(!about->isVisible());
        checked = true;
    });
    desktop.entry("menu_Help", "About Horalux")->trigger();
    QVERIFY(checked);
}

void AddInDialogsTest::tipOfTheDayAfterStartFollowsItsBox() {
    DialogsDesktop desktop;
    const auto local = desktop.fixture.dir() / "Local";
    std::filesystem::create_directories(local);
    // Two CRLF-terminated tips; the Tips setting of "1" asks for the box at start.
    std::ofstream(local / "tipofday.en") << "First tip\r\nSecond tip\r\n";
    desktop.fixture.setSetting("Tips", "1");
    bool checked = false;
    whenShown("frmTips", [&](QWidget* tips) {
        QCOMPARE(tips->windowTitle(), QString(" Tip of the Day"));
        auto* text = child<QLabel>(tips, "lblTipText");
        // Either tip may come first, and Next may show either one, so both checks accept both
        // texts.
        QVERIFY(QStringList({"First tip", "Second tip"}).contains(text->text()));
        child<QAbstractButton>(tips, "cmdNextTip")->click();
        QVERIFY(QStringList({"First tip", "Second tip"}).contains(text->text()));
        auto* startup = child<QCheckBox>(tips, "chkLoadTipsAtStartup");
        QVERIFY(startup->isChecked());
        // Alt+S toggles the startup check box through its mnemonic; unchecking it stores Tips as
        // "0" at once, before the box is closed.
        press(tips, Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!startup->isChecked());
        QCOMPARE(setting("Tips"), std::string("0"));
        press(tips, Qt::Key_Return);
        QTRY_VERIFY(!tips->isVisible());
        checked = true;
    });
    desktop.start();
    QVERIFY(checked);
    QCOMPARE(setting("Tips"), std::string("0"));
}

// A tip file exists but Tips was never set, so no modal window comes up at start and Tips stays
// unwritten.
void AddInDialogsTest::noTipWithoutTheSetting() {
    DialogsDesktop desktop;
    const auto local = desktop.fixture.dir() / "Local";
    std::filesystem::create_directories(local);
    std::ofstream(local / "tipofday.en") << "A tip\n";
    desktop.start();
    QTRY_VERIFY(desktop.entry("menu_Horalux", "&Options...") != nullptr);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(setting("Tips"), std::string());
}

// Creates the QApplication and runs each private slot as a test.
QTEST_MAIN(AddInDialogsTest)
#include "addindialogs_qtest.moc"
