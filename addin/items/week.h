// A week of time entries as a timesheet: one row per project and activity, seven day columns from the
// week's first day, the minutes of each cell with the entries behind them, and totals. Editing a cell goes
// through the time entry record like the form: typing into an empty cell adds an entry, changing a cell of
// one entry changes its duration, clearing it deletes that entry once the user agrees.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/items/itemrecord.h"
#include "base/datetime.h"
#include "base/regional.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::items {

inline constexpr int kWeekDays = 7;

// The first day of the week that holds `day`, at midnight.
base::DateTime weekStartOf(base::DateTime day, std::chrono::weekday firstDay);

// The entries whose start falls in [from, to), restricted by the store (only those are read).
std::shared_ptr<host::Items> entriesBetween(host::Items& entries, base::DateTime from, base::DateTime to,
                                            const base::RegionalSettings& regional);

struct WeekEntry {
    std::shared_ptr<host::Item> item;
    std::int64_t minutes = 0;  // a running timer's minutes so far
    bool running = false;
};

struct WeekRow {
    std::string project;
    std::string activity;
    std::array<std::vector<WeekEntry>, kWeekDays> cells;

    std::int64_t minutes(int day) const;
    std::int64_t total() const;
};

struct WeekTable {
    base::DateTime first{};  // midnight of the week's first day
    std::string employee;    // the employee shown; "" for everyone
    std::vector<WeekRow> rows;

    // The entries of the week starting at `first`, of `employee` ("" for everyone), in project and
    // activity order (codes ignoring case). Running timers count up to `now`.
    static WeekTable read(host::MAPIFolder& entries, base::DateTime first, std::string_view employee,
                          const base::RegionalSettings& regional, base::DateTime now);

    std::int64_t dayTotal(int day) const;
    std::int64_t total() const;
    base::DateTime day(int index) const { return first + std::chrono::days{index}; }
    // The row of a project and activity, added empty (in order) when the table has none; its index.
    std::size_t rowFor(std::string_view project, std::string_view activity);
};

// What a typed cell comes to.
enum class CellAction {
    Unchanged,    // nothing to do (the same minutes, or an empty cell left empty)
    Added,        // a new entry was saved
    Changed,      // the one entry's duration was saved
    Deleted,      // the one entry was deleted
    AskDelete,    // clearing a one-entry cell deletes it: ask, then call again with `deleteAgreed`
    OpenEntries,  // the cell holds several entries: the caller shows them instead
    Refused,      // nothing was saved; `message` says why
};

struct CellEdit {
    CellAction action = CellAction::Unchanged;
    std::string message;
    std::vector<std::shared_ptr<host::Item>> entries;  // OpenEntries: the cell's entries
};

// Reads a typed duration as the form reads it: minutes, or none when the text is not a duration.
using DurationReader = std::function<std::optional<std::int64_t>(std::string_view)>;

class WeekEditor {
  public:
    // `defaults` gives a new entry's start time and employee (when the table shows everyone); `known`
    // holds the lists a new entry's codes are checked against.
    WeekEditor(std::shared_ptr<host::MAPIFolder> entries, NewItemDefaults defaults, KnownCodes known,
               DurationReader readDuration)
        : m_entries(std::move(entries)),
          m_defaults(std::move(defaults)),
          m_known(std::move(known)),
          m_readDuration(std::move(readDuration)) {}

    // Applies `typed` (hours and minutes as the cells show them, "1:30", or what `readDuration` reads) to
    // a cell of `table`; the caller reads the table again after a save.
    CellEdit edit(const WeekTable& table, std::size_t row, int day, std::string_view typed,
                  bool deleteAgreed = false) const;

  private:
    CellEdit add(const WeekTable& table, const WeekRow& row, int day, std::int64_t minutes) const;

    std::shared_ptr<host::MAPIFolder> m_entries;
    NewItemDefaults m_defaults;
    KnownCodes m_known;
    DurationReader m_readDuration;
};

// Why a cell's entry was not saved when someone saved it after the week was read.
inline constexpr const char* kChangedElsewhereMessage =
    "This time entry was changed by someone else since you opened the week; the week shows it as it is "
    "saved now.";

// The question asked before a cleared cell's entry is deleted.
std::string deleteCellQuestion(std::string_view durationText);

}  // namespace horalux::items
