// The week timesheet: the first day of a week, the rows, cells and totals read from the folder, and what
// typing into a cell does (a table of cells: empty, one entry, several, a running timer).
#include "addin/items/week.h"

#include "addin/items/timer.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

namespace horalux::items {
namespace {

using base::makeDateTime;

// The short dates the test stores read (testsupport::usOptions).
const base::RegionalSettings kUs{".", "M/d/yyyy", "h:mm:ss tt"};
using std::chrono::Monday;
using std::chrono::Sunday;

// With 2026-03-04 a Wednesday, the expected first day is the latest given weekday at or before the
// date, at midnight: Monday gives 2 March and Sunday gives 1 March.
TEST(WeekStart, TheFirstDayComesFromTheLocale) {
    // 2026-03-04 is a Wednesday.
    EXPECT_EQ(weekStartOf(makeDateTime(2026, 3, 4, 15, 0), Monday), makeDateTime(2026, 3, 2));
    EXPECT_EQ(weekStartOf(makeDateTime(2026, 3, 4, 15, 0), Sunday), makeDateTime(2026, 3, 1));
    // A date that already falls on the first day maps to itself.
    EXPECT_EQ(weekStartOf(makeDateTime(2026, 3, 2), Monday), makeDateTime(2026, 3, 2));
    // Sunday 1 March 23:59, with weeks starting Monday, goes back six days across the month end to
    // Monday 23 February.
    EXPECT_EQ(weekStartOf(makeDateTime(2026, 3, 1, 23, 59), Monday), makeDateTime(2026, 2, 23));
    EXPECT_EQ(weekStartOf(makeDateTime(2026, 3, 7), std::chrono::Saturday), makeDateTime(2026, 3, 7));
}

// Each test gets a blank store file in its own temporary folder, seeded with the same entries
// around the week from Monday 2 March to Sunday 8 March.
class WeekStore : public ::testing::Test {
  protected:
    // The entries of 1 March and 9 March lie just outside the week, so the week sums to 300
    // minutes. The lower-case p1/dev entry checks that codes differing only in case share a row.
    // The E2 entry lets reads filter by employee.
    void SetUp() override {
        // Outside the week on both sides, and inside it.
        add(2026, 3, 1, 23, 0, 60, "P1", "DEV", "E1");
        add(2026, 3, 2, 9, 0, 90, "P1", "DEV", "E1");
        add(2026, 3, 2, 14, 0, 30, "p1", "dev", "E1");
        add(2026, 3, 3, 9, 0, 45, "P1", "DEV", "E2");
        add(2026, 3, 4, 9, 0, 120, "A9", "TEST", "E1");
        add(2026, 3, 8, 9, 0, 15, "P1", "MEET", "E1");
        add(2026, 3, 9, 0, 0, 60, "P1", "DEV", "E1");
    }
    // The folder is looked up by name on each call, so the fixture keeps no folder object of its
    // own.
    std::shared_ptr<host::MAPIFolder> entries() const {
        return testsupport::folderAt(m_store->rootFolder(), "1. Time Entries");
    }
    void add(int y, int m, int d, int h, int min, int minutes, const char* project, const char* activity,
             const char* employee) {
        TimeEntryRecord record;
        record.day = makeDateTime(y, m, d);
        // The start is kept as minutes after midnight, so 9:00 becomes 540 and 14:00 becomes 840.
        record.startMinutes = h * 60 + min;
        record.durationMinutes = minutes;
        record.project = project;
        record.activity = activity;
        record.employee = employee;
        // The item gets the time-entry message class, so the week read sees it like any other
        // entry.
        auto item = entries()->Items()->Add(kindDef(ItemKind::TimeEntry).messageClass);
        record.write(*item);
        item->Save();
    }
    // An empty employee reads every employee's entries. Now is fixed at Wednesday noon, so a
    // running timer counts up to that moment and not to the clock.
    WeekTable week(std::string_view employee = "") const {
        return WeekTable::read(*entries(), makeDateTime(2026, 3, 2), employee, kUs,
                               makeDateTime(2026, 3, 4, 12, 0));
    }
    // New entries start at 8:00 and default to E1, and only projects P1 and A9 are known.
    WeekEditor editor() const {
        NewItemDefaults defaults;
        defaults.startTime = "8:00";
        defaults.employee = "E1";
        KnownCodes known;
        known.set(ItemKind::Project, {"P1", "A9"});
        return WeekEditor(entries(), defaults, known,
                          [](std::string_view text) -> std::optional<std::int64_t> {
                              // This parser takes "1,5h" as 90 and digits-only text as minutes. It
                              // rejects "1:30" and "25:05", yet the cases below expect them added,
                              // so the editor reads hours and minutes itself.
                              if (text == "1,5h") {
                                  return 90;
                              }
                              if (text.find_first_not_of("0123456789") == std::string_view::npos) {
                                  return std::stoll(std::string(text));
                              }
                              return std::nullopt;
                          });
    }

    // m_dir is declared before m_store, so the folder exists before the store file is made in it
    // and outlives the store.
    testsupport::TempDir m_dir;
    std::shared_ptr<store::PersonalStore> m_store =
        store::createBlankStore(m_dir / "horalux.pst", testsupport::usOptions());
};

TEST_F(WeekStore, RowsAreProjectAndActivityWithTotalsPerRowDayAndWeek) {
    const WeekTable all = week();
    // Rows are ordered by project, then activity: A9/TEST, P1/DEV, P1/MEET. Day 0 is Monday.
    ASSERT_EQ(all.rows.size(), 3u);
    EXPECT_EQ(all.rows[0].project, "A9");
    EXPECT_EQ(all.rows[1].activity, "DEV");
    EXPECT_EQ(all.rows[2].activity, "MEET");
    // Codes that differ in case only are one row, as the lookups treat them as one code.
    EXPECT_EQ(all.rows[1].minutes(0), 120);
    // Monday's P1/DEV cell holds both the 90- and the 30-minute entry, and the row adds E2's
    // Tuesday 45 for 165.
    EXPECT_EQ(all.rows[1].cells[0].size(), 2u);
    EXPECT_EQ(all.rows[1].minutes(1), 45);
    EXPECT_EQ(all.rows[1].total(), 165);
    // Day 2 is Wednesday with A9/TEST's 120, and day 6 is Sunday with the 15-minute meeting.
    EXPECT_EQ(all.dayTotal(2), 120);
    EXPECT_EQ(all.dayTotal(6), 15);
    EXPECT_EQ(all.total(), 90 + 30 + 45 + 120 + 15);

    // The filter matches E2 though it is given as "e2".
    const WeekTable one = week("e2");
    ASSERT_EQ(one.rows.size(), 1u);
    EXPECT_EQ(one.total(), 45);
}

TEST_F(WeekStore, ARunningTimerCountsUpToNow) {
    // The timer starts Wednesday at 10:00 and the table's now is noon, so it adds 120 minutes to
    // Wednesday's 120.
    ASSERT_TRUE(Timers(entries()).start({}, makeDateTime(2026, 3, 4, 10, 0), {}).ok());
    const WeekTable table = week();
    EXPECT_EQ(table.dayTotal(2), 120 + 120);
}

// Each case edits a fresh read of the 300-minute week. Row 0, A9/TEST, is empty Monday and Tuesday
// and holds 120 on Wednesday. Row 1, P1/DEV, holds two entries Monday and E2's 45 Tuesday. For
// example, "25:05" becomes 25 × 60 + 5 = 1505. A Wednesday clear is only asked about until agreed
// is passed.
TEST_F(WeekStore, TypingIntoACell) {
    const struct {
        const char* name;
        std::size_t row;
        int day;
        const char* typed;
        bool agreed;
        CellAction action;
        std::int64_t cellAfter;  // the cell's minutes read back
        std::int64_t weekAfter;
    } cases[] = {
        {"an empty cell: a new entry", 0, 0, "1:30", false, CellAction::Added, 90, 300 + 90},
        {"a duration as the form reads it", 0, 0, "1,5h", false, CellAction::Added, 90, 300 + 90},
        {"hours and minutes past a day", 0, 1, "25:05", false, CellAction::Added, 1505, 300 + 1505},
        {"an empty cell left empty", 0, 1, "", false, CellAction::Unchanged, 0, 300},
        {"one entry: its duration", 1, 1, "60", false, CellAction::Changed, 60, 300 + 15},
        {"one entry, the same minutes", 1, 1, "45", false, CellAction::Unchanged, 45, 300},
        {"one entry cleared: asked first", 0, 2, "", false, CellAction::AskDelete, 120, 300},
        {"one entry cleared and agreed", 0, 2, " ", true, CellAction::Deleted, 0, 180},
        {"several entries: opened", 1, 0, "200", false, CellAction::OpenEntries, 120, 300},
        {"not a duration", 0, 0, "soon", false, CellAction::Refused, 0, 300},
        {"minutes beyond 59", 0, 0, "1:75", false, CellAction::Refused, 0, 300},
        {"beyond the longest duration", 1, 1, "40000", false, CellAction::Refused, 45, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reading again per case gives the store as left after the previous case was undone.
        const WeekTable before = week();
        const CellEdit edit = editor().edit(before, c.row, c.day, c.typed, c.agreed);
        EXPECT_EQ(edit.action, c.action) << edit.message;
        const WeekTable after = week();
        EXPECT_EQ(after.rows.at(c.row).minutes(c.day), c.cellAfter);
        EXPECT_EQ(after.total(), c.weekAfter);
        if (c.action == CellAction::OpenEntries) {
            EXPECT_EQ(edit.entries.size(), 2u);
        }
        // Undo what the case saved, so each starts from the same week.
        for (const auto& row : after.rows) {
            for (const auto& cell : row.cells) {
                for (const auto& entry : cell) {
                    // Added entries take the default 8:00 start and no seeded entry starts then,
                    // so an 8:00 time of day marks exactly what a case added.
                    if (entry.item->Start() &&
                        entry.item->Start()->time_since_epoch() % std::chrono::days{1} ==
                            std::chrono::hours{8}) {
                        entry.item->Delete();
                    }
                }
            }
        }
        // The changed cell is set back to its seeded 45 through the editor.
        if (c.action == CellAction::Changed) {
            editor().edit(week(), c.row, c.day, "45");
        }
        // The deleted A9/TEST entry is seeded again so later cases see 300 minutes.
        if (c.action == CellAction::Deleted) {
            add(2026, 3, 4, 9, 0, 120, "A9", "TEST", "E1");
        }
    }
}

// The edit carries a table read before the other session's save, so it must notice the entry
// changed and keep the stored 50 minutes.
TEST_F(WeekStore, ACellWhoseEntrySomeoneElseSavedSinceIsNotOverwritten) {
    const WeekTable before = week();
    ASSERT_EQ(before.rows.at(1).cells.at(1).size(), 1u);
    // Another session of the same store changes the entry after the week was read.
    auto other = store::PersonalStore::open(m_dir / "horalux.pst", testsupport::usOptions());
    auto theirs = testsupport::folderAt(other->rootFolder(), "1. Time Entries")
                      ->Items()
                      ->Find("[Employee] = 'E2'");
    ASSERT_NE(theirs, nullptr);
    theirs->setDuration(50);
    theirs->Save();

    const CellEdit edit = editor().edit(before, 1, 1, "60");
    EXPECT_EQ(edit.action, CellAction::Refused);
    EXPECT_EQ(edit.message, kChangedElsewhereMessage);
    EXPECT_EQ(week().rows.at(1).minutes(1), 50);
}

TEST_F(WeekStore, ANewRowTakesItsCodesAndTheEntryIsCheckedAsTheFormChecksIt) {
    WeekTable table = week("E2");
    // rowFor appends a row for codes the table lacks and returns its index, so E2's week grows to
    // two rows before anything is saved.
    const std::size_t row = table.rowFor("A9", "REVIEW");
    EXPECT_EQ(table.rows.size(), 2u);
    // Day 4 is Friday 6 March.
    EXPECT_EQ(editor().edit(table, row, 4, "90").action, CellAction::Added);
    const WeekTable after = week("E2");
    ASSERT_EQ(after.rows.size(), 2u);
    // Read back, A9/REVIEW sorts before P1/DEV and is row 0.
    EXPECT_EQ(after.rows[0].minutes(4), 90);
    const TimeEntryRecord saved = TimeEntryRecord::read(*after.rows[0].cells[4].front().item);
    // The entry takes the table's employee E2, not the editor's default E1, and the default start
    // of 480 minutes.
    EXPECT_EQ(saved.employee, "E2");
    EXPECT_EQ(saved.startMinutes, 8 * 60);
    // A project not in the list is refused with the form's message, and nothing is saved.
    const std::size_t unknown = table.rowFor("ZZ", "DEV");
    // The ZZ row exists only in the local table. The edit fails because ZZ is not a known project.
    const CellEdit refused = editor().edit(table, unknown, 4, "90");
    EXPECT_EQ(refused.action, CellAction::Refused);
    EXPECT_NE(refused.message.find("ZZ"), std::string::npos) << refused.message;
    EXPECT_EQ(week("E2").rows.size(), 2u);
}

TEST_F(WeekStore, ACellWithARunningTimerIsNotChanged) {
    TimeEntryRecord record;
    record.project = "A9";
    record.activity = "TEST";
    // The timer runs Thursday, day 3, in A9/TEST, which is row 0.
    ASSERT_TRUE(Timers(entries()).start(record, makeDateTime(2026, 3, 5, 9, 0), {}).ok());
    const WeekTable table = week();
    const CellEdit edit = editor().edit(table, 0, 3, "30");
    EXPECT_EQ(edit.action, CellAction::Refused);
    // The cell's entry is still a running timer after the refused edit.
    EXPECT_TRUE(isRunningTimer(*week().rows[0].cells[3].front().item));
}

}  // namespace
}  // namespace horalux::items
