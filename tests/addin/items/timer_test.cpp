// The running timer's rules: the stop time (midnight, an explicit time), the minutes it saves, one timer per
// employee, an entry saved at the start so that a new session still finds it, and the day's total.
#include "addin/items/timer.h"

#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

namespace horalux::items {
namespace {

using base::makeDateTime;

// The short dates the test stores read (testsupport::usOptions).
const base::RegionalSettings kUs{".", "M/d/yyyy", "h:mm:ss tt"};

TEST(TimerRules, TheStopTimeAndTheMinutesSaved) {
    const struct {
        const char* name;
        base::DateTime start;
        base::DateTime now;
        std::optional<int> at;
        base::DateTime stop;
        std::int64_t minutes;
        bool note;
        bool error;
    } cases[] = {
        {"now, whole minutes", makeDateTime(2026, 3, 2, 9, 0), makeDateTime(2026, 3, 2, 10, 24, 59),
         std::nullopt, makeDateTime(2026, 3, 2, 10, 24, 59), 84, false, false},
        {"within the first minute: at least one", makeDateTime(2026, 3, 2, 9, 0),
         makeDateTime(2026, 3, 2, 9, 0, 30), std::nullopt, makeDateTime(2026, 3, 2, 9, 0, 30), 1, false,
         false},
        {"past midnight: the end of its day", makeDateTime(2026, 3, 2, 22, 30),
         makeDateTime(2026, 3, 3, 8, 10), std::nullopt, makeDateTime(2026, 3, 3), 90, true, false},
        {"an explicit time the morning after", makeDateTime(2026, 3, 2, 9, 0),
         makeDateTime(2026, 3, 3, 8, 10), 17 * 60 + 30, makeDateTime(2026, 3, 2, 17, 30), 8 * 60 + 30, false,
         false},
        {"an explicit time after midnight", makeDateTime(2026, 3, 2, 22, 0), makeDateTime(2026, 3, 3, 8, 10),
         90, makeDateTime(2026, 3, 3, 1, 30), 210, false, false},
        {"an explicit time the same day", makeDateTime(2026, 3, 2, 9, 0), makeDateTime(2026, 3, 2, 12, 0),
         11 * 60, makeDateTime(2026, 3, 2, 11, 0), 120, false, false},
        {"an explicit time later than now", makeDateTime(2026, 3, 2, 9, 0), makeDateTime(2026, 3, 2, 12, 0),
         13 * 60, makeDateTime(2026, 3, 2, 13, 0), 0, false, true},
        {"an explicit time equal to the start is a day later", makeDateTime(2026, 3, 2, 9, 0),
         makeDateTime(2026, 3, 2, 12, 0), 9 * 60, makeDateTime(2026, 3, 3, 9, 0), 0, false, true},
    };
    for (const auto& c : cases) {
        const StopTime stop = stopTimeFor(c.start, c.now, c.at);
        EXPECT_EQ(stop.at, c.stop) << c.name;
        EXPECT_EQ(!stop.error.empty(), c.error) << c.name << ": " << stop.error;
        EXPECT_EQ(!stop.note.empty(), c.note) << c.name;
        if (!c.error) {
            EXPECT_EQ(timerMinutes(c.start, stop.at), c.minutes) << c.name;
        }
    }
}

TEST(TimerRules, HoursAndMinutesAreWrittenHMm) {
    // Hours are not capped at 24 (1625 minutes is 27:05), and a negative count is shown as "0:00".
    const std::pair<std::int64_t, const char*> cases[] = {{0, "0:00"},    {7, "0:07"},     {84, "1:24"},
                                                          {600, "10:00"}, {1625, "27:05"}, {-5, "0:00"}};
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(hoursAndMinutes(minutes), text) << minutes;
    }
}

class TimerStore : public ::testing::Test {
  protected:
    std::shared_ptr<host::MAPIFolder> entries() const {
        return testsupport::folderAt(m_store->rootFolder(), "1. Time Entries");
    }
    // Each timer started in these tests uses activity DEV; only the project and the employee vary.
    static TimeEntryRecord work(std::string project, std::string employee) {
        TimeEntryRecord record;
        record.project = std::move(project);
        record.activity = "DEV";
        record.employee = std::move(employee);
        return record;
    }
    // The store as another program finds it after this one stopped: opened afresh.
    std::shared_ptr<host::MAPIFolder> reopened() {
        // The current store is dropped before the file is opened again, so the later reads come
        // from what was saved to the file.
        m_store.reset();
        m_store = store::PersonalStore::open(m_dir / "horalux.pst", testsupport::usOptions());
        return entries();
    }

    // The directory is declared first, so it exists before the store file is created in it and is
    // destroyed after the store.
    testsupport::TempDir m_dir;
    std::shared_ptr<store::PersonalStore> m_store =
        store::createBlankStore(m_dir / "horalux.pst", testsupport::usOptions());
};

TEST_F(TimerStore, AStartedTimerIsSavedAtOnceAndFoundByTheNextSession) {
    const TimerOutcome started =
        Timers(entries()).start(work("P101", "E1"), makeDateTime(2026, 3, 2, 9, 0, 40), {});
    ASSERT_TRUE(started.ok());
    // The employee code is matched without regard to case.
    const auto running = Timers(reopened()).runningFor("e1");
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->start, makeDateTime(2026, 3, 2, 9, 0));
    EXPECT_EQ(running->record.project, "P101");
    EXPECT_EQ(running->item->Duration(), 0);

    // Stopping at 10:24:10 saves 84 minutes on the same item, with no second item, and removes the
    // running mark property.
    const TimerOutcome stopped = Timers::stop(*running, makeDateTime(2026, 3, 2, 10, 24, 10), std::nullopt);
    ASSERT_TRUE(stopped.ok());
    const auto folder = reopened();
    EXPECT_FALSE(Timers(folder).runningFor("E1").has_value());
    ASSERT_EQ(folder->Items()->Count(), 1);
    const auto item = folder->Items()->Item(1);
    EXPECT_EQ(item->Duration(), 84);
    EXPECT_FALSE(isRunningTimer(*item));
    EXPECT_EQ(item->UserProperties()->Find(kTimerRunningField), nullptr);
}

TEST_F(TimerStore, OneTimerRunsPerEmployeeAndStartingAnotherStopsItAtTheSameMinute) {
    const Timers timers(entries());
    ASSERT_TRUE(timers.start(work("P101", "E1"), makeDateTime(2026, 3, 2, 9, 0), {}).ok());
    ASSERT_TRUE(timers.start(work("P7", "E2"), makeDateTime(2026, 3, 2, 9, 5), {}).ok());
    // Starting E1 again stops its running timer at the new start's minute: 9:00 to 10:30 is 90,
    // and 10:30:20 is cut to 10:30.
    const TimerOutcome second = timers.start(work("P102", "E1"), makeDateTime(2026, 3, 2, 10, 30, 20), {});
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(second.stopped.has_value());
    EXPECT_EQ(second.stopped->record.project, "P101");
    EXPECT_EQ(second.stopped->record.durationMinutes, 90);
    EXPECT_EQ(second.started->start, makeDateTime(2026, 3, 2, 10, 30));

    // E2's timer from 9:05 comes before E1's new one from 10:30.
    const std::vector<RunningTimer> running = timers.running();
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[0].record.employee, "E2");
    EXPECT_EQ(running[1].record.project, "P102");
    // Running timers count up to the given time: E1 has 90 saved plus 10:30 to 11:00, and all
    // employees also add E2's 9:05 to 11:00, 115.
    EXPECT_EQ(dayTotalMinutes(*entries(), makeDateTime(2026, 3, 2, 11, 0), "E1", kUs), 90 + 30);
    EXPECT_EQ(dayTotalMinutes(*entries(), makeDateTime(2026, 3, 2, 11, 0), "", kUs), 90 + 30 + 115);
}

TEST_F(TimerStore, ATimerIsCheckedAsTheFormChecksAndNothingIsSavedWhenRefused) {
    KnownCodes known;
    known.set(ItemKind::Project, {"P101"});
    const Timers timers(entries());
    ASSERT_TRUE(timers.start(work("P101", "E1"), makeDateTime(2026, 3, 2, 9, 0), known).ok());
    // A refused start stops no running timer and saves no item, so the folder still holds only the
    // first entry.
    const TimerOutcome refused = timers.start(work("NOPE", "E1"), makeDateTime(2026, 3, 2, 10, 0), known);
    ASSERT_FALSE(refused.ok());
    ASSERT_FALSE(refused.errors.empty());
    EXPECT_EQ(refused.errors.front().problem, Problem::UnknownCode);
    // The running timer was not stopped for a timer that never started.
    EXPECT_TRUE(timers.runningFor("E1").has_value());
    EXPECT_EQ(entries()->Items()->Count(), 1);
    // A stop later than now is refused and keeps the timer running.
    const TimerOutcome early =
        Timers::stop(*timers.runningFor("E1"), makeDateTime(2026, 3, 2, 10, 0), 11 * 60);
    EXPECT_FALSE(early.error.empty());
    EXPECT_TRUE(timers.runningFor("E1").has_value());
}

}  // namespace
}  // namespace horalux::items
