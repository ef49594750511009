// Time entries as the CLI writes them: Start (day and time), Duration in minutes, and the user fields
// Project, Activity, Employee (codes), Billable and Purpose.
#include "hosts/desktop/forms/timeentrymodel.h"

#include "hosts/desktop/forms/fieldtext.h"

#include <chrono>
#include <limits>

namespace horalux::desktop {
namespace {

// Reports read the duration as a whole number up to this.
constexpr std::int32_t kLongestDuration = std::numeric_limits<std::int16_t>::max();

}  // namespace

// Takes the text up to the first CR or LF and trims it; past the limit it is cut, trimmed again
// and given "...", so the result can be up to three characters longer than the limit. With limit
// 10, "Fix the login page" gives "Fix the lo...".
std::string firstLine(std::string_view text, std::size_t limit) {
    std::string line = trimmed(text.substr(0, text.find_first_of("\r\n")));
    if (line.size() > limit) {
        line = trimmed(line.substr(0, limit)) + "...";
    }
    return line;
}

// Fields are added first, then the three lists, then the values; markLoaded runs only after every
// initText.
TimeEntryModel::TimeEntryModel(std::shared_ptr<host::Item> item, FormEnvironment environment)
    : FormModel(std::move(item), std::move(environment), "Time Entry") {
    addField({"Date", "&Date:", FieldKind::Date, "txtDate", "", "The day the work was done"});
    addField({"StartTime", "&Start time:", FieldKind::StartTime, "txtStartTime", "",
              "When the work began, as hours:minutes"});
    addField({"Duration", "D&uration:", FieldKind::Duration, "txtDuration", "",
              "How long the work took: 90, 1,5h, 0.5 days"});
    addField(
        {"Project", "&Project:", FieldKind::Reference, "cboProject", "Projects", "The project worked for"});
    addField(
        {"Activity", "&Activity:", FieldKind::Reference, "cboActivity", "Activities", "What kind of work"});
    addField(
        {"Employee", "&Employee:", FieldKind::Reference, "cboEmployee", "Employees", "Who did the work"});
    addField({"Billable", "&Billable", FieldKind::Flag, "chkBillable", "", "Billable to the customer"});
    addField({"Purpose", "Pu&rpose:", FieldKind::LongText, "txtPurpose", "", "What the work was"});
    // The three lists the reference fields draw on; Rates are not used by time entries.
    for (const char* key : {"Projects", "Activities", "Employees"}) {
        loadReferences(key);
    }
    if (isNew()) {
        loadDefaults();
    } else {
        loadExisting();
    }
    markLoaded();
}

// The add-in's text for a number of minutes, such as 90; when it returns none the bare number is
// shown.
std::string TimeEntryModel::durationText(std::int32_t minutes) const {
    const std::string typed = std::to_string(minutes);
    return addIn().strGetDuration(typed).value_or(typed);
}

// Date and start time stay as they are when the item has no start.
void TimeEntryModel::loadExisting() {
    if (const auto start = item()->Start()) {
        initText("Date", formatFieldDate(*start, regional()));
        initText("StartTime", formatClockTime(*start));
    }
    initText("Duration", durationText(item()->Duration()));
    for (const char* name : {"Project", "Activity", "Employee", "Purpose"}) {
        initText(name, userFieldText(name));
    }
    // Any stored Billable value other than kYes becomes kNo.
    initText("Billable", userFieldText("Billable") == kYes ? std::string(kYes) : std::string(kNo));
}

// Runs loadExisting first so whatever the new item already carries is kept, then fills only the
// gaps: no start gives today and the default start time, a zero duration the default duration, and
// each missing user field its default code.
void TimeEntryModel::loadDefaults() {
    loadExisting();
    const base::DateTime now = nowOf(environment());
    if (!item()->Start()) {
        initText("Date", formatFieldDate(now, regional()));
        const std::string start = addIn().getProperty("Default_StartTime");
        // An empty or "none" default start time means the current clock time.
        if (start.empty() || start == "none") {
            initText("StartTime", formatClockTime(now));
        } else {
            initText("StartTime", addIn().strGetStartTime(start).value_or(start));
        }
    }
    if (item()->Duration() == 0) {
        const std::string duration = addIn().getProperty("Default_Duration");
        // A default without any digit leaves the duration empty rather than passing it to the
        // add-in.
        initText("Duration", hasDigit(duration) ? addIn().strGetDuration(duration).value_or(duration) : "");
    }
    for (const char* name : {"Project", "Activity", "Employee"}) {
        if (!hasUserField(name)) {
            initText(name, addIn().getProperty(std::string("Default_") + name));
        }
    }
}

// Empty text counts as 0 minutes; text without a digit is not a duration (none); the rest is
// parsed by the add-in.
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

// Text without a colon is rejected before asking the add-in, so "930" fails; otherwise the
// add-in's tidied text is read as minutes into the day.
std::optional<int> TimeEntryModel::startMinutes() const {
    const std::string typed = trimmed(text("StartTime"));
    if (typed.find(':') == std::string::npos) {
        return std::nullopt;
    }
    const auto tidy = addIn().strGetStartTime(typed);
    return tidy ? parseClockTime(*tidy) : std::nullopt;
}

// Collects every problem rather than stopping at the first, so the form can mark all wrong fields
// at once.
FieldErrors TimeEntryModel::check() const {
    FieldErrors errors;
    checkDate(errors, "Date");
    const std::string start = trimmed(text("StartTime"));
    if (start.empty()) {
        errors.push_back({"StartTime", "Enter a start time."});
    } else if (!startMinutes()) {
        errors.push_back(
            {"StartTime", "\"" + start + "\" is not a time of day; write hours:minutes, such as 9:30."});
    }
    const std::string duration = trimmed(text("Duration"));
    // Accepted range is 0 to 32767 minutes; 40000 is rejected as too long.
    const auto typedMinutes = minutes();
    if (!typedMinutes) {
        errors.push_back({"Duration", "\"" + duration + "\" is not a duration; type 90, 1,5h or 0.5 days."});
    } else if (*typedMinutes < 0) {
        errors.push_back({"Duration", "A duration cannot be negative."});
    } else if (*typedMinutes > kLongestDuration) {
        errors.push_back({"Duration", "A duration cannot be longer than " + std::to_string(kLongestDuration) +
                                          " minutes."});
    }
    checkReference(errors, "Project", false);
    checkReference(errors, "Activity", false);
    checkReference(errors, "Employee", false);
    return errors;
}

// Dereferences dateOf, startMinutes and minutes unchecked, so it needs check() to have reported no
// errors.
void TimeEntryModel::write(host::Item& target) const {
    // The date plus the start time in minutes: 9:30 adds 570.
    target.setStart(*dateOf("Date") + std::chrono::minutes{*startMinutes()});
    target.setDuration(*minutes());
    writeField(target, "Project", host::PropertyType::Text, text("Project"));
    writeField(target, "Activity", host::PropertyType::Text, text("Activity"));
    writeField(target, "Employee", host::PropertyType::Text, text("Employee"));
    writeField(target, "Billable", host::PropertyType::YesNo, flag("Billable"));
    writeField(target, "Purpose", host::PropertyType::Text, text("Purpose"));
}

// A stored subject wins, so editing keeps it; otherwise the first line of Purpose; otherwise date
// and project, trimmed so an empty project leaves no trailing space.
std::string TimeEntryModel::subject() const {
    if (const std::string stored = item()->Subject(); !stored.empty()) {
        return stored;
    }
    if (const std::string purpose = firstLine(text("Purpose")); !purpose.empty()) {
        return purpose;
    }
    return trimmed(text("Date") + " " + text("Project"));
}

}  // namespace horalux::desktop
