// A running timer is an ordinary time entry saved when it starts, with its start set to the minute and a
// yes/no user property marking it as running; stopping it writes the minutes from start to stop and takes
// the mark off. Saving at the start means a closed window or a stopped machine loses nothing: the next
// program that looks finds the entry still running. One timer runs per employee and store.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/items/itemrecord.h"
#include "base/datetime.h"
#include "base/regional.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::items {

// The user property that marks a time entry as running. Stored in every store file: never rename.
inline constexpr std::string_view kTimerRunningField = "TimerRunning";

// Beyond this a running timer is shown in warning colours: most likely it was forgotten.
inline constexpr std::int64_t kLongTimerMinutes = 12 * 60;

bool isRunningTimer(host::Item& item);
// Puts the running mark on an entry or takes it off (not saved).
void setRunningMark(host::Item& item, bool running);
// The same test over an item read in bulk.
bool isRunningTimer(const host::ItemData& data);

// Whole minutes from `start` to `now` (seconds dropped), never below 0.
std::int64_t elapsedMinutes(base::DateTime start, base::DateTime now);

// "1:24" for 84 minutes: hours without a leading zero, any number of them ("27:05").
std::string hoursAndMinutes(std::int64_t minutes);

// When a timer stops: `at` is the explicit stop time of day; none means now. A timer that crossed midnight
// is stopped at the end of the day it started on (a note says so) unless an explicit time says otherwise:
// that time is taken at its first occurrence after the start, so "17:30" the morning after stops
// yesterday's timer at 17:30 and "1:30" stops one started at 22:00 after midnight.
struct StopTime {
    base::DateTime at{};
    std::string note;   // what the user should know about the stop ("" for none)
    std::string error;  // why it cannot stop then (a time later than now); `at` is then meaningless
};
StopTime stopTimeFor(base::DateTime start, base::DateTime now, std::optional<int> atMinutes);

// The duration a stopped timer is saved with: whole minutes from start to stop, at least 1.
std::int64_t timerMinutes(base::DateTime start, base::DateTime stop);

struct RunningTimer {
    std::shared_ptr<host::Item> item;
    TimeEntryRecord record;
    base::DateTime start{};
};

struct StoppedTimer {
    TimeEntryRecord record;  // as saved
    base::DateTime stop{};
    std::string note;
};

struct TimerOutcome {
    std::optional<RunningTimer> started;  // start(): the new timer
    std::optional<StoppedTimer> stopped;  // the timer that was stopped (by stop(), or by start())
    FieldErrors errors;                   // why nothing was saved
    std::string error;                    // why nothing was saved, when no field is to blame
    bool ok() const { return errors.empty() && error.empty(); }
};

// The timers of one time entries folder.
class Timers {
  public:
    explicit Timers(std::shared_ptr<host::MAPIFolder> entries) : m_entries(std::move(entries)) {}

    // Every running timer of the folder, oldest start first. Only marked entries are read.
    std::vector<RunningTimer> running() const;
    // The running timer of an employee ("" is the entries without one), codes compared ignoring case.
    std::optional<RunningTimer> runningFor(std::string_view employee) const;

    // Saves a new entry from `record` (its codes, billable and purpose) starting at `now`'s minute, marked
    // running, after checking it as the form would against `known`. The employee's running timer is
    // stopped at the same minute first.
    TimerOutcome start(TimeEntryRecord record, base::DateTime now, const KnownCodes& known) const;
    // Stops a running timer (see stopTimeFor) and saves it without the mark.
    static TimerOutcome stop(const RunningTimer& timer, base::DateTime now, std::optional<int> atMinutes);

  private:
    std::shared_ptr<host::MAPIFolder> m_entries;
};

// What a report says of a running timer's entry it leaves out: "a timer is still running on P101 since 9:00
// on 2026-03-02".
std::string runningTimerNote(std::string_view project, base::DateTime start);

// Minutes of the day's entries of an employee ("" is every employee), with the running timers counted up
// to `now`.
std::int64_t dayTotalMinutes(host::MAPIFolder& entries, base::DateTime now, std::string_view employee,
                             const base::RegionalSettings& regional);

}  // namespace horalux::items
