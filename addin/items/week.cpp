// The week's table and its cell edits.
#include "addin/items/week.h"

#include "addin/items/timer.h"
#include "base/filtertext.h"
#include "base/text.h"

#include <algorithm>
#include <numeric>

namespace horalux::items {
namespace {

using std::chrono::days;

// Builds the week's timesheet and applies a typed cell to it. WeekTable::read fetches the week's
// entries, drops those outside the week or of other employees, and files each one under a project
// and activity row, which rowFor keeps sorted, and under a day column counted from first.
// WeekEditor::edit reads the typed text as hours and minutes or through the form's duration
// reader. Depending on what the cell holds, it then adds an entry, changes or deletes the cell's
// one entry, or hands several entries back to the caller. Each save goes through the time entry
// record's validate and write.
bool lessIgnoringCase(std::string_view a, std::string_view b) {
    return base::foldCase(a) < base::foldCase(b);
}

std::string trimmedText(std::string_view text) {
    // Only spaces and tabs are trimmed; a text of blanks alone becomes empty, which the editor
    // reads as 0 minutes.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// "1:30" as the cells show hours and minutes (hours may pass 24); none for anything else.
std::optional<std::int64_t> hoursAndMinutesOf(std::string_view text) {
    const auto colon = text.find(':');
    // The colon needs one to five characters before it and exactly two after: "1:30" passes, while
    // "1:5" and ":30" do not.
    if (colon == std::string_view::npos || colon == 0 || colon > 5 || text.size() - colon != 3) {
        return std::nullopt;
    }
    std::int64_t hours = 0;
    for (const char c : text.substr(0, colon)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        hours = hours * 10 + (c - '0');
    }
    const char tens = text[colon + 1];
    const char ones = text[colon + 2];
    // Minutes run from 00 to 59, so "1:60" is refused; "1:30" gives 90 and "25:05" gives 1505.
    if (tens < '0' || tens > '5' || ones < '0' || ones > '9') {
        return std::nullopt;
    }
    return hours * 60 + (tens - '0') * 10 + (ones - '0');
}

std::string firstProblem(const FieldErrors& errors) {
    return errors.empty() ? std::string() : errors.front().message;
}

}  // namespace

base::DateTime weekStartOf(base::DateTime day, std::chrono::weekday firstDay) {
    const auto midnight = std::chrono::floor<days>(day);
    const std::chrono::weekday weekday{std::chrono::sys_days{midnight.time_since_epoch()}};
    // Weekday subtraction wraps into 0 to 6 days, so a Wednesday with Monday as first day goes
    // back 2 days, and a Sunday with Sunday as first day stays put.
    return midnight - (weekday - firstDay);
}

std::shared_ptr<host::Items> entriesBetween(host::Items& entries, base::DateTime from, base::DateTime to,
                                            const base::RegionalSettings& regional) {
    // The short date format holds no time: the bounds are whole days, which is all callers ask for.
    return entries.Restrict("[Start] >= " + base::filterQuoted(base::formatShortDate(from, regional)) +
                            " and [Start] < " + base::filterQuoted(base::formatShortDate(to, regional)));
}

std::int64_t WeekRow::minutes(int day) const {
    // at() throws for a day outside 0 to 6.
    const auto& cell = cells.at(static_cast<std::size_t>(day));
    return std::accumulate(cell.begin(), cell.end(), std::int64_t{0},
                           [](std::int64_t sum, const WeekEntry& entry) { return sum + entry.minutes; });
}

std::int64_t WeekRow::total() const {
    std::int64_t sum = 0;
    for (int day = 0; day < kWeekDays; ++day) {
        sum += minutes(day);
    }
    return sum;
}

WeekTable WeekTable::read(host::MAPIFolder& entries, base::DateTime first, std::string_view employee,
                          const base::RegionalSettings& regional, base::DateTime now) {
    WeekTable table;
    // The bounds are whole days from first's midnight; day(kWeekDays) is the midnight after the
    // seventh day.
    table.first = std::chrono::floor<days>(first);
    table.employee = tidyCode(employee);
    const auto items = entriesBetween(*entries.Items(), table.first, table.day(kWeekDays), regional);
    const std::int32_t count = items->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        auto item = items->Item(i);
        const auto start = item->Start();
        // The start is checked against the bounds again, and an entry without one is skipped,
        // because the day index below must stay within 0 to 6.
        if (!start || *start < table.first || *start >= table.day(kWeekDays)) {
            continue;
        }
        const TimeEntryRecord record = TimeEntryRecord::read(*item);
        if (!table.employee.empty() && !base::equalsIgnoreCase(tidyCode(record.employee), table.employee)) {
            continue;
        }
        WeekEntry entry;
        entry.running = isRunningTimer(*item);
        // A running timer's stored duration is 0 until it stops, so its minutes are counted from
        // its start to now.
        entry.minutes = entry.running ? elapsedMinutes(*start, now) : record.durationMinutes;
        entry.item = std::move(item);
        // An entry starting on Tuesday at 14:00, in a week starting at Monday's midnight, lands in
        // column 1.
        const int day = static_cast<int>((std::chrono::floor<days>(*start) - table.first) / days{1});
        // rowFor may insert a row, so the row is looked up by index after the call and not held
        // across it.
        const std::size_t row = table.rowFor(tidyCode(record.project), tidyCode(record.activity));
        table.rows[row].cells[static_cast<std::size_t>(day)].push_back(std::move(entry));
    }
    return table;
}

std::int64_t WeekTable::dayTotal(int day) const {
    return std::accumulate(rows.begin(), rows.end(), std::int64_t{0},
                           [day](std::int64_t sum, const WeekRow& row) { return sum + row.minutes(day); });
}

std::int64_t WeekTable::total() const {
    return std::accumulate(rows.begin(), rows.end(), std::int64_t{0},
                           [](std::int64_t sum, const WeekRow& row) { return sum + row.total(); });
}

std::size_t WeekTable::rowFor(std::string_view project, std::string_view activity) {
    // Orders rows by project, then by activity, both ignoring case; rows are inserted in this same
    // order, which lower_bound relies on to find an existing row.
    const auto before = [](const WeekRow& row, std::pair<std::string_view, std::string_view> key) {
        if (!base::equalsIgnoreCase(row.project, key.first)) {
            return lessIgnoringCase(row.project, key.first);
        }
        return lessIgnoringCase(row.activity, key.second);
    };
    // With rows (A, x) and (B, y), looking up (b, z) lands after (B, y) and inserts there, while
    // looking up (a, X) finds row 0.
    const auto at = std::lower_bound(rows.begin(), rows.end(), std::pair{project, activity}, before);
    if (at != rows.end() && base::equalsIgnoreCase(at->project, project) &&
        base::equalsIgnoreCase(at->activity, activity)) {
        return static_cast<std::size_t>(at - rows.begin());
    }
    WeekRow row;
    row.project = std::string(project);
    row.activity = std::string(activity);
    // The index is taken before the insert, which may move the vector's storage and so invalidate
    // at.
    const auto index = at - rows.begin();
    rows.insert(at, std::move(row));
    return static_cast<std::size_t>(index);
}

std::string deleteCellQuestion(std::string_view durationText) {
    return "Delete the time entry of " + std::string(durationText) + " in this cell?";
}

CellEdit WeekEditor::edit(const WeekTable& table, std::size_t rowIndex, int day, std::string_view typed,
                          bool deleteAgreed) const {
    CellEdit result;
    const WeekRow& row = table.rows.at(rowIndex);
    const auto& cell = row.cells.at(static_cast<std::size_t>(day));
    const std::string text = trimmedText(typed);
    // An empty cell text means 0 minutes, which clears the cell.
    std::optional<std::int64_t> minutes =
        text.empty() ? std::optional<std::int64_t>(0) : hoursAndMinutesOf(text);
    // Text that is not hours and minutes falls back to the form's reader, when one was given.
    if (!minutes && m_readDuration) {
        minutes = m_readDuration(text);
    }
    // Unreadable text is refused before the cell is looked at, so even a cell of several entries
    // refuses it.
    if (!minutes) {
        result.action = CellAction::Refused;
        result.message = "\"" + text + "\" is not a duration; type 90, 1,5h or 0.5 days.";
        return result;
    }
    // A cell of several entries is never edited in place; the caller gets its items to show.
    if (cell.size() > 1) {
        result.action = CellAction::OpenEntries;
        for (const WeekEntry& entry : cell) {
            result.entries.push_back(entry.item);
        }
        return result;
    }
    if (cell.empty()) {
        // Typing 0 into an empty cell does nothing; any other duration adds a new entry.
        return *minutes == 0 ? result : add(table, row, day, *minutes);
    }
    const WeekEntry& entry = cell.front();
    if (entry.running) {
        result.action = CellAction::Refused;
        result.message = "A timer is running in this cell; stop it before changing its time.";
        return result;
    }
    if (*minutes == entry.minutes) {
        return result;
    }
    if (*minutes == 0) {
        // Deleting takes a second call with deleteAgreed, made after the caller has asked
        // deleteCellQuestion.
        if (!deleteAgreed) {
            result.action = CellAction::AskDelete;
            return result;
        }
        entry.item->Delete();
        result.action = CellAction::Deleted;
        return result;
    }
    // The record is read again from the item, so fields the table does not hold are written back
    // as stored.
    TimeEntryRecord record = TimeEntryRecord::read(*entry.item);
    record.durationMinutes = *minutes;
    // The entry keeps the codes it was saved with, as the form keeps them; only the new duration is checked.
    if (const FieldErrors errors = record.validate({}); !errors.empty()) {
        result.action = CellAction::Refused;
        result.message = firstProblem(errors);
        return result;
    }
    record.write(*entry.item);
    // The week was read a while ago; another desktop (or person, on a team store) may have saved the entry
    // since, and a cell edit must not overwrite that unseen.
    if (!entry.item->SaveIfUnchanged()) {
        result.action = CellAction::Refused;
        result.message = kChangedElsewhereMessage;
        return result;
    }
    result.action = CellAction::Changed;
    return result;
}

CellEdit WeekEditor::add(const WeekTable& table, const WeekRow& row, int day, std::int64_t minutes) const {
    CellEdit result;
    TimeEntryRecord record;
    record.day = table.day(day);
    // The start time comes from the default start time setting's text; if it cannot be read, the
    // add is refused once the other fields are filled.
    record.startMinutes = readStartTime(m_defaults.startTime);
    record.durationMinutes = minutes;
    record.project = row.project;
    record.activity = row.activity;
    // On a table of everyone, the new entry goes to the default employee.
    record.employee = table.employee.empty() ? m_defaults.employee : table.employee;
    if (!record.startMinutes) {
        result.action = CellAction::Refused;
        result.message = "the Default_StartTime setting: " + notAStartTimeMessage(m_defaults.startTime);
        return result;
    }
    // Unlike a change to an existing entry, a new entry has its codes checked against the known
    // lists.
    if (const FieldErrors errors = record.validate(m_known); !errors.empty()) {
        result.action = CellAction::Refused;
        result.message = firstProblem(errors);
        return result;
    }
    auto item = m_entries->Items()->Add(kindDef(ItemKind::TimeEntry).messageClass);
    record.write(*item);
    item->Save();
    result.action = CellAction::Added;
    return result;
}

}  // namespace horalux::items
