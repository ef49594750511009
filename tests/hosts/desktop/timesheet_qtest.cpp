// The running timer in the status bar (start, the caption each minute, another desktop seeing it, warning
// colours, stop) and the week view (cells and totals, typing into a cell, moving a week, the employee
// filter), on the offscreen platform with a fixed clock and a timer service the test ticks.
#include "addin/settings/settingsstore.h"
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "hosts/desktop/timerstatus.h"
#include "hosts/desktop/weekview.h"
#include "tests/hosts/desktop/desktopfixture.h"

#include "addin/core/typedinput.h"
#include "addin/items/timer.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <map>

using namespace horalux;
using namespace horalux::desktop;

namespace {

// Ticks only when the test says so.
class ManualTimers : public host::TimerService {
  public:
    // Every handle shares the owner's list, so stopping any one handle drops all the tick
    // functions registered so far, not only the one it was returned for. The handle keeps a raw
    // pointer, so the ManualTimers must outlive it.
    class Handle : public host::Timer {
      public:
        explicit Handle(ManualTimers* owner) : m_owner(owner) {}
        void stop() override { m_owner->ticks.clear(); }

      private:
        ManualTimers* m_owner;
    };
    // The interval is ignored: nothing fires on its own, and a registered function runs only when
    // the test calls tick().
    std::unique_ptr<host::Timer> startRepeating(int, std::function<void()> tick) override {
        ticks.push_back(std::move(tick));
        return std::make_unique<Handle>(this);
    }
    // Runs every registered function once, in the order they were started, standing in for one
    // period of each repeating timer.
    void tick() {
        for (const auto& t : ticks) {
            t();
        }
    }
    std::vector<std::function<void()>> ticks;
};

// A blank store in a temporary folder, plus the settings and the clock that the timer and week
// code read through the environment. Tests move time by changing now.
struct Store {
    testsupport::TempDir dir;
    std::shared_ptr<store::PersonalStore> store =
        store::createBlankStore(dir / "horalux.pst", testsupport::usOptions());
    std::map<std::string, std::string, std::less<>> settings{{"Default_Project", "P101"},
                                                             {"Default_Activity", "DEV"},
                                                             {"Default_Employee", "E1"},
                                                             {"Default_StartTime", "8:00"}};
    // With weeks starting on Monday, this is a Wednesday at 9:00. Day 2 of the month is the
    // Monday, so day 4 is the column marked as today in the week view.
    base::DateTime now = base::makeDateTime(2026, 3, 4, 9, 0);

    std::shared_ptr<host::MAPIFolder> folder(items::ItemKind kind) const {
        // The reference lists are left out: codes then stand alone and are not checked.
        return kind == items::ItemKind::TimeEntry
                   ? testsupport::folderAt(store->rootFolder(), "1. Time Entries")
                   : nullptr;
    }
    // Each lambda captures this, so the environment reads the current settings and clock at call
    // time and must not outlive the Store.
    TimerEnvironment timerEnvironment() {
        return {[this](items::ItemKind kind) { return folder(kind); },
                [this](std::string_view name) { return setting(name); }, [this] { return now; }};
    }
    // An unknown name gives an empty string, just as an absent setting would.
    std::string setting(std::string_view name) const {
        const auto found = settings.find(name);
        return found == settings.end() ? std::string() : found->second;
    }
    // Every entry starts at 9:00. The day is a day of the month, so 9 falls in the following week
    // and is out of the first week's totals.
    void addEntry(int day, int minutes, const char* project, const char* activity, const char* employee) {
        items::TimeEntryRecord record;
        record.day = base::makeDateTime(2026, 3, day);
        record.startMinutes = 9 * 60;
        record.durationMinutes = minutes;
        record.project = project;
        record.activity = activity;
        record.employee = employee;
        auto item = folder(items::ItemKind::TimeEntry)->Items()->Add("IPM.Activity.Time Entry");
        record.write(*item);
        item->Save();
    }
};

}  // namespace

class TimesheetTest : public QObject {
    Q_OBJECT
  private slots:
    // The German locale makes the week view start on Monday, which the expected columns and totals
    // below depend on.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void statusBarStartsShowsEachMinuteAndStops() {
        Store s;
        auto timers = std::make_shared<ManualTimers>();
        auto messages = std::make_shared<testsupport::RecordingMessages>();
        // The widget registers its repeating tick with timers, so the caption changes only when
        // the test calls timers->tick().
        TimerStatusWidget widget(s.timerEnvironment(), timers, messages);
        widget.show();
        auto* caption = widget.findChild<QLabel*>("timerCaption");
        auto* button = widget.findChild<QToolButton*>("timerButton");
        QVERIFY(caption && button);
        QVERIFY(!caption->isVisible());
        QCOMPARE(button->text(), QString("Start timer"));
        QCOMPARE(button->accessibleName(), QString("Start timer"));

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QString("Stop timer"));
        // The timer starts with the default project and activity from the settings, and no time
        // has passed yet.
        QCOMPARE(caption->text(), QString::fromUtf8("\u25B6 P101 DEV 0:00"));
        s.now += std::chrono::minutes{84};
        timers->tick();
        // 84 minutes show as hours and minutes, 1:24.
        QCOMPARE(caption->text(), QString::fromUtf8("\u25B6 P101 DEV 1:24"));
        QVERIFY(caption->styleSheet().isEmpty());

        // Another desktop on the store finds the same timer.
        TimerStatusWidget other(s.timerEnvironment(), std::make_shared<ManualTimers>(), messages);
        // This widget's own timers are never ticked, yet it already shows 1:24, so it finds the
        // running timer in the store when it is built.
        QCOMPARE(other.findChild<QLabel*>("timerCaption")->text(), QString::fromUtf8("\u25B6 P101 DEV 1:24"));

        s.now += std::chrono::hours{12};
        timers->tick();
        // Now 13 hours and 24 minutes have run, which is enough for the caption to get a warning
        // style and a tooltip saying the timer was probably forgotten.
        QVERIFY(!caption->styleSheet().isEmpty());
        QVERIFY(caption->toolTip().contains("forgotten"));

        s.now += std::chrono::hours{2};
        // The clock is now 0:24 on the next day, so stopping crosses midnight.
        QTest::mouseClick(button, Qt::LeftButton);
        // Past midnight: stopped at the end of its day, and told.
        QCOMPARE(messages->texts.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(messages->texts.front()).contains("midnight"));
        QVERIFY(!caption->isVisible());
        const auto entries = s.folder(items::ItemKind::TimeEntry)->Items();
        QCOMPARE(entries->Count(), 1);
        // The timer started at 9:00 and is cut off at the end of that day: 15 hours, 900 minutes.
        QCOMPARE(entries->Item(1)->Duration(), 15 * 60);
        QVERIFY(!items::isRunningTimer(*entries->Item(1)));
    }

    void weekShowsCellsAndTotalsAndTakesTypedHours() {
        Store s;
        s.addEntry(2, 90, "P101", "DEV", "E1");
        s.addEntry(2, 30, "P101", "DEV", "E1");
        s.addEntry(4, 45, "P7", "TEST", "E1");
        s.addEntry(5, 60, "P101", "DEV", "E2");
        s.addEntry(9, 60, "P101", "DEV", "E1");
        auto messages = std::make_shared<testsupport::RecordingMessages>();
        WeekEnvironment environment;
        environment.folderOfKind = [&s](items::ItemKind kind) { return s.folder(kind); };
        environment.setting = [&s](std::string_view name) { return s.setting(name); };
        environment.clock = [&s] { return s.now; };
        environment.messages = messages;
        environment.readDuration = [](std::string_view text) -> std::optional<std::int64_t> {
            return core::readTypedDuration(text);
        };
        std::vector<std::shared_ptr<host::Item>> opened;
        environment.openEntries = [&opened](std::vector<std::shared_ptr<host::Item>> entries) {
            opened = entries;
        };
        WeekView view(environment);
        view.show();
        auto* grid = view.findChild<QTableWidget*>("weekTable");
        auto* employee = view.findChild<QComboBox*>("weekEmployee");
        QVERIFY(grid && employee);
        // The week total is the last row (the totals row), column 9.
        const auto weekTotal = [grid] { return grid->item(grid->rowCount() - 1, 9)->text(); };
        // German weeks start on Monday; the default employee is chosen.
        QCOMPARE(view.first(), base::makeDateTime(2026, 3, 2));
        QCOMPARE(employee->currentData().toString(), QString("E1"));
        // E1 is chosen, so E2's entry on day 5 is left out. This gives two project rows (P101/DEV
        // and P7/TEST) plus the totals row.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->item(0, 0)->text(), QString("P101"));
        // Column 2 is day 2: the two P101 entries of 90 and 30 minutes add up to 2:00.
        QCOMPARE(grid->item(0, 2)->text(), QString("2:00"));
        QCOMPARE(grid->item(1, 4)->text(), QString("0:45"));
        // 120 + 45 minutes = 2:45 for E1's week.
        QCOMPARE(weekTotal(), QString("2:45"));
        QCOMPARE(grid->horizontalHeaderItem(4)->toolTip(), QString("Today"));
        QVERIFY(grid->horizontalHeaderItem(4)->font().bold());
        QVERIFY(!grid->horizontalHeaderItem(3)->font().bold());

        // An empty cell typed: a new entry of that day, project and activity.
        grid->item(0, 6)->setText("1:15");
        // Day 6 is column 6. Adding 1:15 to 2:45 gives 4:00.
        QTRY_COMPARE(weekTotal(), QString("4:00"));
        QCOMPARE(grid->item(0, 6)->text(), QString("1:15"));
        // A cell of several entries opens them instead.
        grid->item(0, 2)->setText("3:00");
        // Both entries of day 2 are handed to openEntries rather than being changed, so the cell
        // goes back to their sum.
        QCOMPARE(opened.size(), std::size_t{2});
        QTRY_COMPARE(grid->item(0, 2)->text(), QString("2:00"));
        // Not a duration: told, nothing saved.
        grid->item(1, 4)->setText("soon");
        QCOMPARE(messages->texts.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(messages->texts.back()).contains("not a duration"));
        // An unreadable duration leaves the cell showing its stored value.
        QTRY_COMPARE(grid->item(1, 4)->text(), QString("0:45"));
        // Cleared, and agreed to: the entry is deleted.
        messages->answer = host::MessageResult::Yes;
        grid->item(1, 4)->setText("");
        // Removing the 0:45 entry: 4:00 − 0:45 = 3:15.
        QTRY_COMPARE(weekTotal(), QString("3:15"));
        QVERIFY(QString::fromStdString(messages->texts.back()).contains("Delete the time entry of 0:45"));

        // Everyone's entries.
        employee->setCurrentIndex(0);
        // Index 0 is the everyone choice, which adds E2's hour on day 5: 3:15 + 1:00 = 4:15.
        QTRY_COMPARE(weekTotal(), QString("4:15"));

        // Alt+Right and Alt+Home move a week and come back.
        view.activateWindow();
        QTest::keyClick(&view, Qt::Key_Right, Qt::AltModifier);
        QTRY_COMPARE(view.first(), base::makeDateTime(2026, 3, 9));
        // With everyone still chosen, the next week holds only the one-hour entry of day 9.
        QCOMPARE(weekTotal(), QString("1:00"));
        QTest::keyClick(&view, Qt::Key_Home, Qt::AltModifier);
        QTRY_COMPARE(view.first(), base::makeDateTime(2026, 3, 2));
    }

    void explorerShowsTheRunningRowAndRemembersTheWeek() {
        testsupport::DesktopFixture fixture;
        auto main = fixture.addBlankStore("horalux.pst");
        testsupport::addReference(*testsupport::folderOf(*main, "1. Time Entries\\Projects"), "P1", "Apollo");
        fixture.setSetting("Default_Project", "P1");
        auto messages = std::make_shared<testsupport::RecordingMessages>();
        DesktopHost host(
            host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        ExplorerWindow* window = host.startInteractive();
        // Showing the time-entry folder first means the timer's entry lands in the list under
        // test.
        QVERIFY(window->showFolderPath("\\Horalux\\1. Time Entries"));
        auto* button = window->findChild<QToolButton*>("timerButton");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(
            window->findChild<QLabel*>("timerCaption")->text().startsWith(QString::fromUtf8("\u25B6 P1 ")));
        // Starting the timer saves a time entry in the folder, and the list picks it up as its
        // only row.
        QTRY_COMPARE(window->itemView()->model()->rowCount(), 1);
        bool marked = false;
        for (int c = 0; c < window->itemView()->model()->columnCount(); ++c) {
            // Any column of that row may carry the running mark, so each column is checked.
            marked = marked || window->itemView()->model()->index(0, c).data().toString().contains("running");
        }
        QVERIFY(marked);

        auto* contents = window->findChild<QStackedWidget*>("folderContents");
        QCOMPARE(contents->currentWidget(), static_cast<QWidget*>(window->itemView()));
        window->setWeekChosen(true);
        QCOMPARE(contents->currentWidget(), static_cast<QWidget*>(window->weekView()));
        // Choosing the week view is saved as a user setting with the value "1".
        QCOMPARE(settings::ReadSetting(host::SettingsScope::User, kWeekViewSetting), std::string("1"));
        // Other folders keep their list.
        QVERIFY(window->showFolderPath("\\Horalux\\2. Expenses"));
        // The week view belongs to the time-entry folder only: the expenses folder shows the plain
        // item list even while the week is chosen.
        QCOMPARE(contents->currentWidget(), static_cast<QWidget*>(window->itemView()));
        window->close();
    }
};

QTEST_MAIN(TimesheetTest)
#include "timesheet_qtest.moc"
