// The time entry form over the time entry record: the form reads typed durations and start times
// through the add-in, the record checks and writes them.
#include "hosts/desktop/formmodels/timeentrymodel.h"

#include "addin/items/timer.h"
#include "base/clocktime.h"
#include "hosts/desktop/formmodels/fieldtext.h"

namespace horalux::desktop {

// Cuts at the first CR or LF and trims. A longer line is cut at `limit`, trimmed again and given
// "...", so the result can reach limit + 3 characters; with 60, an 80-character line gives its
// first 60 characters plus "...".
std::string firstLine(std::string_view text, std::size_t limit) {
    std::string line = trimmed(text.substr(0, text.find_first_of("\r\n")));
    if (line.size() > limit) {
        line = trimmed(line.substr(0, limit)) + "...";
    }
    return line;
}

// Fields are added before anything is loaded. markLoaded comes last, so neither the stored values
// nor the defaults count as the user's changes.
TimeEntryModel::TimeEntryModel(std::shared_ptr<host::Item> item, FormEnvironment environment)
    : FormModel(std::move(item), std::move(environment), "Time Entry") {
    addFields(items::ItemKind::TimeEntry);
    const items::TimeEntryRecord stored = items::TimeEntryRecord::read(*this->item());
    m_timerRunning = items::isRunningTimer(*this->item());
    if (isNew()) {
        loadDefaults(stored);
    } else {
        load(stored);
    }
    markLoaded();
}

// Used when reloading; it applies no defaults, and it reads the timer state again because the
// stored mark may have changed.
void TimeEntryModel::loadItem() {
    load(items::TimeEntryRecord::read(*item()));
    m_timerRunning = items::isRunningTimer(*item());
}

// m_timerRunning is set before saving because write() stores the mark from it. Overwrite lets a
// start or stop go through even if the item was saved elsewhere.
SaveResult TimeEntryModel::saveTimer(bool running) {
    const bool before = m_timerRunning;
    m_timerRunning = running;
    SaveResult result = save(SaveMode::Overwrite);
    if (!result.saved) {
        m_timerRunning = before;
    }
    return result;
}

SaveResult TimeEntryModel::startTimer() {
    const base::DateTime now = nowOf(environment());
    // Both the date and the start time come from the same whole minute, so they agree even at
    // midnight.
    const base::DateTime minute = std::chrono::floor<std::chrono::minutes>(now);
    setText("Date", dateText(std::chrono::floor<std::chrono::days>(minute)));
    setText("StartTime", base::formatClockTime(minute));
    setText("Duration", "");
    SaveResult result;
    // Validating first means a form that cannot be saved stops no other timer.
    if (result.errors = validate(); !result.errors.empty()) {
        return result;
    }
    // One timer per employee: the other one stops at this minute (this entry, saved before, is not it).
    try {
        if (const auto folder = addIn().openFolder("TimeEntries")) {
            const auto other = items::Timers(folder).runningFor(text("Employee"));
            // An empty EntryID means this entry was never saved, so any running timer found
            // belongs to another entry; otherwise the IDs tell them apart.
            if (other && (item()->EntryID().empty() || other->item->EntryID() != item()->EntryID())) {
                items::Timers::stop(*other, minute, std::nullopt);
            }
        }
    } catch (const std::exception& e) {
        // A failed stop only adds a notice; this entry is still saved as running.
        addNotice(std::string("The running timer could not be stopped: ") + e.what());
    }
    return saveTimer(true);
}

SaveResult TimeEntryModel::stopTimer(std::string* note) {
    SaveResult result;
    const auto start = item()->Start();
    if (!m_timerRunning || !start) {
        // With no running timer or no stored start, this returns a result that is not saved and
        // has no errors.
        return result;
    }
    const items::StopTime stop = items::stopTimeFor(*start, nowOf(environment()), std::nullopt);
    // Plain minutes: read back exactly, whatever unit the duration is shown in.
    setText("Duration", std::to_string(items::timerMinutes(*start, stop.at)));
    if (note != nullptr) {
        *note = stop.note;
    }
    return saveTimer(false);
}

// Shows the minutes in the add-in's words, or as the bare number when the add-in gives no text.
std::string TimeEntryModel::durationText(std::int64_t minutes) const {
    const std::string typed = std::to_string(minutes);
    return addIn().strGetDuration(typed).value_or(typed);
}

void TimeEntryModel::load(const items::TimeEntryRecord& record) {
    initText("Date", dateText(record.day));
    initText("StartTime", record.startMinutes ? base::formatClockMinutes(*record.startMinutes) : "");
    initText("Duration", durationText(record.durationMinutes));
    initText("Project", record.project);
    initText("Activity", record.activity);
    initText("Employee", record.employee);
    initText("Billable", std::string(record.billable ? kYes : kNo));
    initText("Purpose", record.purpose);
}

void TimeEntryModel::loadDefaults(items::TimeEntryRecord record) {
    const items::NewItemDefaults defaults = newItemDefaults();
    // Whether the record held a day before defaults were applied; only a record without one takes
    // the default start time.
    const bool started = record.day.has_value();
    record.applyDefaults(defaults);
    load(record);
    if (!started) {
        initText("StartTime", addIn().strGetStartTime(defaults.startTime).value_or(defaults.startTime));
    }
    if (record.durationMinutes == 0) {
        const std::string& duration = defaults.duration;
        // A default duration without any digit leaves the field empty rather than showing text
        // that cannot be read.
        initText("Duration", hasDigit(duration) ? addIn().strGetDuration(duration).value_or(duration) : "");
    }
}

// An empty field counts as 0, not as unreadable, so a blank duration passes the check and only
// triggers saveQuestion. Text without a digit gives none and so becomes a read error.
std::optional<std::int32_t> TimeEntryModel::minutes() const {
    const std::string typed = trimmed(text("Duration"));
    if (typed.empty()) {
        return 0;
    }
    if (!hasDigit(typed)) {
        return std::nullopt;
    }
    return addIn().intGetDuration(typed);
}

std::string TimeEntryModel::saveQuestion() const {
    // Unreadable text gives none, which is not equal to 0, so it raises no question; check()
    // reports it instead.
    if (minutes() == 0) {
        return "This time entry has no duration. Save it anyway?";
    }
    return {};
}

std::optional<int> TimeEntryModel::startMinutes() const {
    return items::readStartTime(text("StartTime"));
}

items::TimeEntryRecord TimeEntryModel::record(FieldErrors& readErrors) const {
    items::TimeEntryRecord record;
    record.day = readDate(readErrors, "Date");
    const std::string start = trimmed(text("StartTime"));
    record.startMinutes = startMinutes();
    // An empty start time is allowed as none; only text that cannot be read is an error.
    if (!start.empty() && !record.startMinutes) {
        readErrors.push_back({"StartTime", items::notAStartTimeMessage(start)});
    }
    if (const auto typed = minutes()) {
        record.durationMinutes = *typed;
    } else {
        readErrors.push_back({"Duration", "\"" + trimmed(text("Duration")) +
                                              "\" is not a duration; type 90, 1,5h or 0.5 days."});
    }
    record.project = text("Project");
    record.activity = text("Activity");
    record.employee = text("Employee");
    record.billable = flag("Billable");
    record.purpose = text("Purpose");
    return record;
}

FieldErrors TimeEntryModel::check() const {
    FieldErrors errors;
    const items::TimeEntryRecord entry = record(errors);
    // When a field has a reading problem, merged keeps that problem and drops the record's
    // complaint that the same field is empty.
    return merged(std::move(errors), entry.validate(knownCodes()));
}

void TimeEntryModel::write(host::Item& target) const {
    // write() is called only after check() found nothing, so the read errors here can be ignored.
    FieldErrors none;
    record(none).write(target);
    items::setRunningMark(target, m_timerRunning);
}

std::string TimeEntryModel::subject() const {
    // The stored subject comes first, then the first line of the purpose, then the date and
    // project. The final trim removes the space left when either of those is empty.
    if (const std::string stored = item()->Subject(); !stored.empty()) {
        return stored;
    }
    if (const std::string purpose = firstLine(text("Purpose")); !purpose.empty()) {
        return purpose;
    }
    return trimmed(text("Date") + " " + text("Project"));
}

}  // namespace horalux::desktop
