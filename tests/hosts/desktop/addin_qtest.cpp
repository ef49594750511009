// The desktop with the built add-in library registered as `horalux setup` registers it: the add-in's menu
// in the explorer's menu bar and its Help entries, a folder command, the quick-entry hotkeys typed on the
// explorer window, new items left out of the store until saved, and the add-in letting go of the host
// when the last window closes.
#include "addin/settings/settingsstore.h"
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "hosts/desktop/forms/inspectorwindow.h"
#include "hosts/desktop/helpviewer.h"
#include "hosts/desktop/keyobserver.h"
#include "hosts/desktop/qtservices.h"
#include "tests/hosts/desktop/desktopfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <filesystem>

using namespace horalux;
using namespace horalux::desktop;
using namespace horalux::testsupport;

namespace {

// The desktop's timers, counting the ticks of every timer they run: a test waits for the add-in's timer to
// have ticked instead of waiting for a time.
class CountingTimers : public host::TimerService {
  public:
    std::unique_ptr<host::Timer> startRepeating(int intervalMs, std::function<void()> tick) override {
        auto counted = [ticks = m_ticks, tick = std::move(tick)] {
            ++*ticks;
            tick();
        };
        return std::make_unique<Counted>(m_inner.startRepeating(intervalMs, std::move(counted)), m_running);
    }
    int ticks() const { return *m_ticks; }
    int running() const { return *m_running; }

  private:
    class Counted : public host::Timer {
      public:
        Counted(std::unique_ptr<host::Timer> inner, std::shared_ptr<int> running)
            : m_inner(std::move(inner)), m_running(std::move(running)) {
            ++*m_running;
        }
        ~Counted() override { --*m_running; }
        void stop() override { m_inner->stop(); }

      private:
        std::unique_ptr<host::Timer> m_inner;
        std::shared_ptr<int> m_running;
    };

    QtTimerService m_inner;
    std::shared_ptr<int> m_ticks = std::make_shared<int>(0);
    std::shared_ptr<int> m_running = std::make_shared<int>(0);
};

// The desktop's key observer, counting the observers installed in it.
class CountingKeys : public host::KeyObserverService {
  public:
    Token install(std::function<void(const host::KeyEvent&)> observer) override {
        ++m_installed;
        return m_inner.install(std::move(observer));
    }
    void remove(Token token) override {
        --m_installed;
        m_inner.remove(token);
    }
    int installed() const { return m_installed; }

  private:
    KeyObserver m_inner;
    int m_installed = 0;
};

// A desktop on a fresh store with the add-in registered, the help file installed where "AppPath" says.
struct AddInDesktop {
    AddInDesktop() {
        store = fixture.addBlankStore("horalux.pst");
        registered = registerBuiltAddIn(HORALUX_PLUGIN_FILE);
        settings::WriteSetting(registry::Scope::Machine, "AppPath",
                               std::filesystem::path(HORALUX_PLUGIN_FILE).parent_path().string() + "/");
        host = std::make_unique<DesktopHost>(
            host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, keys, timers, nullptr});
        window = host->startInteractive();
    }
    ~AddInDesktop() {
        // Item and help windows have no parent; the next test starts without them.
        QList<QPointer<QWidget>> leftOver;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<InspectorWindow*>(top) != nullptr || qobject_cast<HelpWindow*>(top) != nullptr) {
                leftOver << top;
            }
        }
        qDeleteAll(leftOver);
    }

    std::int32_t itemsIn(std::string_view folderPath) const {
        return folderOf(*store, folderPath)->Items()->Count();
    }

    DesktopFixture fixture;
    std::shared_ptr<store::PersonalStore> store;
    bool registered = false;
    std::shared_ptr<RecordingMessages> messages = std::make_shared<RecordingMessages>();
    std::shared_ptr<CountingKeys> keys = std::make_shared<CountingKeys>();
    std::shared_ptr<CountingTimers> timers = std::make_shared<CountingTimers>();
    std::unique_ptr<DesktopHost> host;
    QPointer<ExplorerWindow> window;
};

QStringList qtList(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) {
        list << QString::fromStdString(text);
    }
    return list;
}

QStringList menuTitles(QMenuBar* bar) {
    QStringList titles;
    for (QAction* action : bar->actions()) {
        titles << action->text();
    }
    return titles;
}

// The entries of a menu as drawn; "-" for a group rule.
QStringList entries(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// The titles of the open item windows.
QStringList itemWindows() {
    QStringList titles;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<InspectorWindow*>(top) != nullptr && top->isVisible()) {
            titles << top->windowTitle();
        }
    }
    return titles;
}

// One key event as the keyboard delivers it. QTest::keyPress with modifiers would press the modifier keys
// again before each key, which is not what a hand holding Ctrl+Shift does.
class Keyboard {
  public:
    explicit Keyboard(QWidget* target) : m_target(target) {}
    // "+Shift" presses, "-Shift" releases; the modifiers travel with the event as the platform reports
    // them (a modifier's own press without it, its release with it).
    void type(const QString& steps) {
        for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
            const bool press = step.startsWith('+');
            const QString name = step.mid(1);
            const Qt::KeyboardModifier modifier = name == "Shift"  ? Qt::ShiftModifier
                                                  : name == "Ctrl" ? Qt::ControlModifier
                                                                   : Qt::NoModifier;
            const int key = name == "Shift"  ? Qt::Key_Shift
                            : name == "Ctrl" ? Qt::Key_Control
                                             : Qt::Key_A + (name.at(0).toUpper().unicode() - 'A');
            const QString text = modifier == Qt::NoModifier && !m_held.testFlag(Qt::ControlModifier)
                                     ? (m_held.testFlag(Qt::ShiftModifier) ? name.toUpper() : name.toLower())
                                     : QString();
            QTest::simulateEvent(m_target, press, key, m_held, text, false);
            if (modifier != Qt::NoModifier) {
                m_held.setFlag(modifier, press);
            }
        }
    }

  private:
    QWidget* m_target;
    Qt::KeyboardModifiers m_held;
};

// Lets the add-in's 50 ms timer tick a few times, enough for any pending entry to have opened.
void letTimerTick(const CountingTimers& timers) {
    const int start = timers.ticks();
    QTRY_VERIFY(timers.ticks() >= start + 3);
}

}  // namespace

class AddInTest : public QObject {
    Q_OBJECT
  private slots:
    void menuBarHasTheAddInsMenuAndHelpEntries();
    void helpEntryOpensTheHelpFile();
    void folderCommandSwitchesTheExplorer();
    void hotkeysOpenOneNewItemAfterTheRelease_data();
    void hotkeysOpenOneNewItemAfterTheRelease();
    void aNewItemReachesTheStoreOnlyWhenSaved();
    void closingTheLastWindowDetachesTheAddIn();
};

void AddInTest::menuBarHasTheAddInsMenuAndHelpEntries() {
    AddInDesktop desktop;
    QVERIFY(desktop.registered);
    QCOMPARE(qtList(desktop.messages->texts), QStringList());
    QCOMPARE(desktop.host->addIns().connectedCount(), std::size_t{1});
    // The item forms call the object the loaded add-in published, not an in-process stand-in.
    QVERIFY(desktop.host->addIns().publishedObject("Horalux.Connect") != nullptr);
    QCOMPARE(desktop.host->addInObject(), desktop.host->addIns().publishedObject("Horalux.Connect"));
    QMenuBar* bar = desktop.window->menuBar();
    // Tools holds nothing of the add-in's or the host's, so it is left out.
    QTRY_COMPARE(menuTitles(bar),
                 QStringList({"&File", "&Edit", "&View", "Hora&lux", "&Go", "&Actions", "&Help"}));
    auto* horalux = bar->findChild<QMenu*>("menu_Horalux");
    QVERIFY(horalux != nullptr);
    QCOMPARE(entries(horalux), QStringList({"New T&ime Entry", "New E&xpense", "-", "&Time Entries",
                                            "&Expenses", "Re&ferences", "-", "&Reports", "&Options..."}));
    auto* references = horalux->findChild<QMenu*>("menu_References");
    QVERIFY(references != nullptr);
    QCOMPARE(entries(references),
             QStringList({"&Activities", "&Projects", "Expense &Types", "&Employees", "&Rates"}));
    QCOMPARE(entry(horalux, "New T&ime Entry")->toolTip(), QString("New Time Entry"));
    auto* help = bar->findChild<QMenu*>("menu_Help");
    QVERIFY(help != nullptr);
    QCOMPARE(entries(help), QStringList({"&Keyboard Shortcuts", "&Horalux Help", "&About Horalux Desktop",
                                         "About Horalux"}));
}

void AddInTest::helpEntryOpensTheHelpFile() {
    AddInDesktop desktop;
    QVERIFY(desktop.registered);
    QTRY_VERIFY(entry(desktop.window->menuBar()->findChild<QMenu*>("menu_Help"), "&Horalux Help") != nullptr);
    entry(desktop.window->menuBar()->findChild<QMenu*>("menu_Help"), "&Horalux Help")->trigger();
    HelpWindow* help = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "Main_window") {
            help = qobject_cast<HelpWindow*>(top);
        }
    }
    QVERIFY(help != nullptr);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QString("Horalux Help"));
    QVERIFY(!help->browser()->toPlainText().isEmpty());
}

void AddInTest::folderCommandSwitchesTheExplorer() {
    AddInDesktop desktop;
    QVERIFY(desktop.registered);
    const auto explorer = desktop.window->explorer();
    explorer->setCurrentFolder(folderOf(*desktop.store, "1. Time Entries\\Projects"));
    QCOMPARE(QString::fromStdString(explorer->CurrentFolder()->Name()), QString("Projects"));
    QTRY_VERIFY(entry(desktop.window->menuBar()->findChild<QMenu*>("menu_Horalux"), "&Time Entries") !=
                nullptr);
    entry(desktop.window->menuBar()->findChild<QMenu*>("menu_Horalux"), "&Time Entries")->trigger();
    QTRY_COMPARE(QString::fromStdString(explorer->CurrentFolder()->Name()), QString("1. Time Entries"));
    QCOMPARE(desktop.window->windowTitle(), QString("1. Time Entries - Horalux"));
}

void AddInTest::hotkeysOpenOneNewItemAfterTheRelease_data() {
    QTest::addColumn<QString>("held");      // keys while Ctrl and Shift are (or would be) down
    QTest::addColumn<QString>("released");  // letting go
    QTest::addColumn<QStringList>("opened");
    const QStringList timeEntry{"Untitled - Time Entry"};
    const QStringList expense{"Untitled - Expense"};
    QTest::newRow("Ctrl+Shift+T") << "+Shift +Ctrl +T"
                                  << "-T -Ctrl -Shift" << timeEntry;
    QTest::newRow("Ctrl+Shift+X") << "+Ctrl +Shift +X"
                                  << "-X -Shift -Ctrl" << expense;
    QTest::newRow("T twice while held") << "+Shift +Ctrl +T -T +T -T"
                                        << "-Ctrl -Shift" << timeEntry;
    QTest::newRow("T then X while held") << "+Shift +Ctrl +T -T +X -X"
                                         << "-Ctrl -Shift" << expense;
    QTest::newRow("Ctrl+T alone") << "+Ctrl +T"
                                  << "-T -Ctrl" << QStringList();
    QTest::newRow("Shift+T alone") << "+Shift +T"
                                   << "-T -Shift" << QStringList();
}

void AddInTest::hotkeysOpenOneNewItemAfterTheRelease() {
    QFETCH(QString, held);
    QFETCH(QString, released);
    QFETCH(QStringList, opened);
    AddInDesktop desktop;
    QVERIFY(desktop.registered);
    QCOMPARE(desktop.keys->installed(), 1);
    Keyboard keyboard(desktop.window);

    keyboard.type(held);
    letTimerTick(*desktop.timers);
    QCOMPARE(itemWindows(), QStringList());  // nothing takes the keyboard while the keys are down

    keyboard.type(released);
    QTRY_COMPARE(itemWindows(), opened);
    letTimerTick(*desktop.timers);
    QCOMPARE(itemWindows(), opened);  // one item, not one per key event
}

void AddInTest::aNewItemReachesTheStoreOnlyWhenSaved() {
    AddInDesktop desktop;
    QVERIFY(desktop.registered);
    const std::int32_t before = desktop.itemsIn("1. Time Entries");
    Keyboard(desktop.window).type("+Shift +Ctrl +T -T -Ctrl -Shift");
    QTRY_COMPARE(itemWindows(), QStringList({"Untitled - Time Entry"}));
    QCOMPARE(desktop.itemsIn("1. Time Entries"), before);

    InspectorWindow* form = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        form = form ? form : qobject_cast<InspectorWindow*>(top);
    }
    QVERIFY(form != nullptr);
    auto* duration = form->findChild<QLineEdit*>("txtDuration");
    QVERIFY(duration != nullptr);
    duration->selectAll();
    QTest::keyClicks(duration, "1h");
    QTest::keyClick(duration, Qt::Key_Return);
    QCOMPARE(duration->text(), QString("1 hour"));  // written back by the add-in's strGetDuration
    QCOMPARE(desktop.itemsIn("1. Time Entries"), before);
    auto* save = form->findChild<QAbstractButton*>("btnSave");
    QVERIFY(save != nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    QTRY_COMPARE(desktop.itemsIn("1. Time Entries"), before + 1);
}

void AddInTest::closingTheLastWindowDetachesTheAddIn() {
    AddInDesktop desktop;
    QVERIFY(desktop.registered);
    const auto application = desktop.host->application();
    QCOMPARE(desktop.keys->installed(), 1);
    QCOMPARE(desktop.timers->running(), 1);
    QVERIFY(application->Explorers()->NewExplorer().handlerCount() > 0);
    Keyboard(desktop.window).type("+Shift +Ctrl +X -X -Ctrl -Shift");
    QTRY_COMPARE(itemWindows(), QStringList({"Untitled - Expense"}));

    // The explorer goes first; the add-in stays for the open item window, and goes with it.
    QVERIFY(desktop.window->close());
    QTRY_VERIFY(desktop.window.isNull());
    QCOMPARE(desktop.keys->installed(), 1);
    QCOMPARE(desktop.timers->running(), 1);
    desktop.messages->answer = host::MessageResult::No;  // if the form asks, the new item is discarded
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<InspectorWindow*>(top) != nullptr) {
            QVERIFY(top->close());
        }
    }
    QTRY_COMPARE(itemWindows(), QStringList());
    QCOMPARE(desktop.keys->installed(), 0);
    QCOMPARE(desktop.timers->running(), 0);
    QCOMPARE(application->Explorers()->NewExplorer().handlerCount(), std::size_t{0});
    QCOMPARE(application->Inspectors()->NewInspector().handlerCount(), std::size_t{0});
    QCOMPARE(desktop.itemsIn("2. Expenses"), 0);
}

QTEST_MAIN(AddInTest)
#include "addin_qtest.moc"
