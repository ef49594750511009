// The timer's rules over the time entry record: every save goes through its check and writer.
#include "addin/items/timer.h"

#include "addin/items/week.h"
#include "base/clocktime.h"
#include "base/isodate.h"
#include "base/text.h"

#include <algorithm>
#include <chrono>

namespace horalux::items {
namespace {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::minutes;

// Carries out the timer over a folder of time entries: start saves a new entry marked running,
// stop writes the minutes and clears the mark, and both check the record before anything is saved.
// The running mark is read through yes(), so a stored number other than 0 counts as running just
// as a stored yes does. running() finds the marked entries and runningFor picks one employee's.
// start stops that timer at its own start minute before saving the new one. The elapsed and day
// total helpers count a running entry up to a given now instead of its stored duration.
bool yes(const host::PropertyValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) {
        return *flag;
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return *number != 0.0;
    }
    return false;
}

// Needs record.day to be set; a missing start minute counts as midnight of that day.
base::DateTime startOf(const TimeEntryRecord& record) {
    return *record.day + minutes{record.startMinutes.value_or(0)};
}

}  // namespace

void setRunningMark(host::Item& item, bool running) {
    if (running) {
        item.UserProperties()->Add(kTimerRunningField, host::PropertyType::YesNo)->setValue(true);
    } else {
        removeUserField(item, kTimerRunningField);
    }
}

bool isRunningTimer(host::Item& item) {
    const auto property = item.UserProperties()->Find(kTimerRunningField);
    return property && yes(property->Value());
}

bool isRunningTimer(const host::ItemData& data) {
    return std::any_of(data.fields.begin(), data.fields.end(), [](const host::ItemField& field) {
        return base::equalsIgnoreCase(field.name, kTimerRunningField) && yes(field.value);
    });
}

std::int64_t elapsedMinutes(base::DateTime start, base::DateTime now) {
    // The whole difference is floored, so 9:00:50 to 9:02:10 gives 1, and a now before the start
    // gives 0.
    return std::max<std::int64_t>(0, floor<minutes>(now - start).count());
}

std::string hoursAndMinutes(std::int64_t total) {
    const std::int64_t whole = std::max<std::int64_t>(0, total);
    // 84 splits into 1 and 24, shown as "1:24"; 65 gives "1:05"; a negative total shows "0:00".
    const std::int64_t rest = whole % 60;
    return std::to_string(whole / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

StopTime stopTimeFor(base::DateTime start, base::DateTime now, std::optional<int> atMinutes) {
    StopTime stop;
    const base::DateTime startDay = floor<days>(start);
    if (atMinutes) {
        stop.at = startDay + minutes{*atMinutes};
        // The time is first put on the start's day and moves a day on if it is not after the
        // start, so for a timer started at 22:00, 90 (1:30) stops it at 1:30 the next day.
        if (stop.at <= start) {
            stop.at += days{1};
        }
        // A stop time ahead of now is refused; the StopTime is returned either way, and the caller
        // checks error first.
        if (stop.at > now) {
            stop.error = base::formatClockMinutes(*atMinutes) + " is later than now; the timer started at " +
                         base::formatClockTime(start) + " and runs on";
        }
        return stop;
    }
    const base::DateTime endOfDay = startDay + days{1};
    // Without an explicit time, a now at or after the next midnight caps the stop there, so a
    // timer left running from 22:00 into the next morning is saved as 120 minutes.
    if (now >= endOfDay) {
        stop.at = endOfDay;
        stop.note =
            "The timer ran past midnight, so it was stopped at the end of the day it started on; "
            "correct its duration if you stopped working earlier.";
        return stop;
    }
    stop.at = now;
    return stop;
}

std::int64_t timerMinutes(base::DateTime start, base::DateTime stop) {
    // The start is floored so its seconds do not cost a minute: 9:00:50 to 9:02:10 gives 2, and a
    // stop within the start's own minute still saves 1.
    return std::max<std::int64_t>(1, elapsedMinutes(floor<minutes>(start), stop));
}

std::vector<RunningTimer> Timers::running() const {
    std::vector<RunningTimer> timers;
    const auto all = m_entries->Items();
    std::shared_ptr<host::Items> marked;
    try {
        // Asks the store for the marked entries only; the filter compares the mark with "yes".
        marked = all->Restrict("[" + std::string(kTimerRunningField) + "] = \"yes\"");
    } catch (const host::AutomationError&) {
        // A store that cannot filter by the mark is read whole; the test below decides.
        marked = all;
    }
    const std::int32_t count = marked->Count();
    // Store collections count from 1. Each item is tested again with isRunningTimer, and one
    // without a start is skipped.
    for (std::int32_t i = 1; i <= count; ++i) {
        auto item = marked->Item(i);
        if (!item || !isRunningTimer(*item) || !item->Start()) {
            continue;
        }
        TimeEntryRecord record = TimeEntryRecord::read(*item);
        timers.push_back({item, record, startOf(record)});
    }
    // Sorting by start makes runningFor meet the oldest matching timer first.
    std::sort(timers.begin(), timers.end(),
              [](const RunningTimer& a, const RunningTimer& b) { return a.start < b.start; });
    return timers;
}

std::optional<RunningTimer> Timers::runningFor(std::string_view employee) const {
    const std::string wanted = tidyCode(employee);
    for (RunningTimer& timer : running()) {
        if (base::equalsIgnoreCase(tidyCode(timer.record.employee), wanted)) {
            // When an employee has more than one running timer, the oldest is the one returned.
            return std::move(timer);
        }
    }
    return std::nullopt;
}

TimerOutcome Timers::start(TimeEntryRecord record, base::DateTime now, const KnownCodes& known) const {
    TimerOutcome outcome;
    const base::DateTime minute = floor<minutes>(now);
    record.day = floor<days>(minute);
    // For a now of 9:24:37 the minute is 9:24, the day is its midnight and startMinutes is 564.
    record.startMinutes = static_cast<int>((minute - *record.day) / minutes{1});
    record.durationMinutes = 0;
    // The new record is checked before any running timer is stopped, so a refused start leaves the
    // previous timer running.
    outcome.errors = record.validate(known);
    if (!outcome.ok()) {
        return outcome;
    }
    if (const auto previous = runningFor(record.employee)) {
        // The previous timer stops at the new one's minute, so the two entries meet without a gap;
        // if that stop is refused, its outcome is returned and nothing new is saved.
        TimerOutcome stopped = stop(*previous, minute, std::nullopt);
        if (!stopped.ok()) {
            return stopped;
        }
        outcome.stopped = std::move(stopped.stopped);
    }
    auto item = m_entries->Items()->Add(kindDef(ItemKind::TimeEntry).messageClass);
    record.write(*item);
    // The mark is put on before the single Save, so the new entry is not saved without it.
    setRunningMark(*item, true);
    item->Save();
    outcome.started = RunningTimer{item, record, startOf(record)};
    return outcome;
}

TimerOutcome Timers::stop(const RunningTimer& timer, base::DateTime now, std::optional<int> atMinutes) {
    TimerOutcome outcome;
    const StopTime when = stopTimeFor(timer.start, now, atMinutes);
    if (!when.error.empty()) {
        outcome.error = when.error;
        return outcome;
    }
    TimeEntryRecord record = timer.record;
    record.durationMinutes = timerMinutes(timer.start, when.at);
    // The codes were checked when the timer started; only what the stop changes is checked again.
    outcome.errors = record.validate({});
    if (!outcome.ok()) {
        return outcome;
    }
    record.write(*timer.item);
    // The duration and the cleared mark are written before one Save, so the saved entry does not
    // hold one without the other.
    setRunningMark(*timer.item, false);
    timer.item->Save();
    outcome.stopped = StoppedTimer{record, when.at, when.note};
    return outcome;
}

std::string runningTimerNote(std::string_view project, base::DateTime start) {
    return "a timer is still running on " +
           (project.empty() ? std::string("an entry without a project") : std::string(project)) + " since " +
           base::formatClockTime(start) + " on " + base::formatIsoDate(start) +
           "; its entry is left out until it stops";
}

std::int64_t dayTotalMinutes(host::MAPIFolder& entries, base::DateTime now, std::string_view employee,
                             const base::RegionalSettings& regional) {
    const base::DateTime day = floor<days>(now);
    // Only entries starting on now's calendar day are read; other employees' entries are dropped
    // afterwards, and an empty employee keeps them all.
    const auto items = entriesBetween(*entries.Items(), day, day + days{1}, regional);
    std::int64_t total = 0;
    const std::string wanted = tidyCode(employee);
    const std::int32_t count = items->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        const auto item = items->Item(i);
        const TimeEntryRecord record = TimeEntryRecord::read(*item);
        if (!wanted.empty() && !base::equalsIgnoreCase(tidyCode(record.employee), wanted)) {
            continue;
        }
        // A running entry with a start counts up to now, because its stored duration stays 0 until
        // it stops.
        total += isRunningTimer(*item) && item->Start() ? elapsedMinutes(*item->Start(), now)
                                                        : record.durationMinutes;
    }
    return total;
}

}  // namespace horalux::items
