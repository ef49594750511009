// The records' reading, checking and writing. Messages are built from the schema's captions and limits,
// so a field says the same thing wherever it is typed.
#include "addin/items/itemrecord.h"

#include "base/numbertext.h"

#include "base/clocktime.h"
#include "base/text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace horalux::items {
namespace {

// A name missing from the kind's schema is a programming error, so this throws std::logic_error
// instead of returning null to the checks and writers that call it.
const FieldDef& fieldOf(ItemKind kind, std::string_view name) {
    const FieldDef* field = findField(kind, name);
    if (field == nullptr) {
        throw std::logic_error("no field " + std::string(name) + " in the item schema");
    }
    return *field;
}

// Same contract as fieldOf, but for the fields every expense line has, found by a linear scan of
// expenseLineFields().
const FieldDef& lineFieldOf(std::string_view name) {
    for (const FieldDef& field : expenseLineFields()) {
        if (field.name == name) {
            return field;
        }
    }
    throw std::logic_error("no expense line field " + std::string(name) + " in the item schema");
}

// Empty text is rejected, so parts such as the empty hours of ":30" or the empty decimals of "5,"
// fail.
bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Trims spaces and tabs at both ends; text made only of blanks gives an empty view, as in "
// 9:30\t" -> "9:30".
std::string_view withoutBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The parts of "5,000" or "-1,250": a sign, digits that are not all zeros ("0,125" is plainly a decimal
// number), a comma and exactly three digits.
struct GroupedNumber {
    // Views into the text given to groupedNumber; they are valid only while that text lives.
    std::string_view sign, whole, decimals;
};

// Traced: " -1,250 " trims to "-1,250", takes sign "-", leaves "1,250"; the comma sits at 1 of 5
// characters, so whole "1", decimals "250". "1,25" (3 after the comma), "1,250,000" (8 after the
// first comma) and "0,125" (whole all zeros) give nothing.
std::optional<GroupedNumber> groupedNumber(std::string_view text) {
    text = withoutBlanks(text);
    GroupedNumber parts;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        parts.sign = text.substr(0, 1);
        text.remove_prefix(1);
    }
    const auto comma = text.find(',');
    // size minus the comma's position is 4 exactly when three characters follow the comma.
    if (comma == std::string_view::npos || text.size() - comma != 4) {
        return std::nullopt;
    }
    parts.whole = text.substr(0, comma);
    parts.decimals = text.substr(comma + 1);
    if (!isDigits(parts.whole) || !isDigits(parts.decimals) ||
        parts.whole.find_first_not_of('0') == std::string_view::npos) {
        return std::nullopt;
    }
    return parts;
}

// Only an ASCII capital is lowered, so that a sentence can follow "Line n: " without a capital in
// the middle.
std::string lowerFirst(std::string text) {
    if (!text.empty()) {
        if (text[0] >= 'A' && text[0] <= 'Z') {
            text[0] = static_cast<char>(text[0] - 'A' + 'a');
        }
    }
    return text;
}

// "&Project:" -> "project".
std::string plainCaption(std::string_view caption) {
    std::string plain;
    for (const char c : caption) {
        if (c != '&' && c != ':') {
            plain += c;
        }
    }
    return base::foldCase(plain);
}

// 1000000000000 -> "1,000,000,000,000": limits are whole numbers.
std::string groupedWhole(double value) {
    // The cast drops any fraction. A comma goes before each digit that has a multiple of three
    // digits from there to the end: "1000" gets one before its second digit, giving "1,000".
    const std::string digits = std::to_string(static_cast<long long>(value));
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped;
}

// The message of a missing required value.
std::string missingMessage(const FieldDef& field) {
    // Reference fields name the referenced kind: a singular "Activity" gives "Choose an
    // activity.". Money, quantity and duration take "the" ("&Amount:" -> "Enter the amount.");
    // other inputs take "a".
    switch (field.input) {
        case FieldInput::Date:
            return "Enter a date.";
        case FieldInput::Reference: {
            const std::string what = base::foldCase(kindDef(*field.reference).singular);
            // Position 0 means the folded name starts with a lowercase vowel; no vowel, or a vowel
            // later on, picks "a".
            const bool vowel = what.find_first_of("aeiou") == 0;
            return std::string("Choose ") + (vowel ? "an " : "a ") + what + ".";
        }
        case FieldInput::Money:
        case FieldInput::Quantity:
        case FieldInput::Duration:
            return "Enter the " + plainCaption(field.caption) + ".";
        default:
            return "Enter a " + plainCaption(field.caption) + ".";
    }
}

// The message of a value outside the field's limits, or none.
std::optional<std::string> rangeMessage(const FieldDef& field, double value) {
    const FieldLimits& limits = field.limits;
    // Both limits zero means the schema gives this field no limits, so no value is out of range.
    if (limits.min == 0.0 && limits.max == 0.0) {
        return std::nullopt;
    }
    const bool duration = field.input == FieldInput::Duration;
    const std::string subject = duration ? "A duration" : "The " + plainCaption(field.caption);
    // A minimum of zero is worded as a ban on negatives. Durations count minutes: a maximum of 600
    // gives "A duration cannot be longer than 600 minutes.".
    if (value < limits.min) {
        return subject + (limits.min == 0.0 ? " cannot be negative."
                                            : " cannot be less than " + groupedWhole(limits.min) + ".");
    }
    if (value > limits.max) {
        return duration ? subject + " cannot be longer than " +
                              std::to_string(static_cast<long long>(limits.max)) + " minutes."
                        : subject + " cannot be more than " + groupedWhole(limits.max) + ".";
    }
    return std::nullopt;
}

// Appends each problem it finds to the shared list and never stops early, so one validate call
// reports all of a record's errors at once. With line >= 0, the field name becomes that line's
// field name and the message gets the "Line n: " prefix.
struct Checker {
    FieldErrors& errors;
    const KnownCodes& known;
    int line = -1;  // the expense line the fields belong to, or -1

    void add(std::string_view name, std::string message, Problem problem) const {
        if (line < 0) {
            errors.push_back({std::string(name), std::move(message), problem});
        } else {
            errors.push_back({lineFieldName(name, line), inLine(line, message), problem});
        }
    }
    void missing(const FieldDef& field) const { add(field.name, missingMessage(field), Problem::Missing); }
    void required(const FieldDef& field, bool present) const {
        if (!present) {
            missing(field);
        }
    }
    // An absent value is not range-checked; whether it must be present is a separate check.
    void range(const FieldDef& field, std::optional<double> value) const {
        if (value) {
            if (auto message = rangeMessage(field, *value)) {
                add(field.name, std::move(*message), Problem::OutOfRange);
            }
        }
    }
    // A date can fail both ways, being absent and being before kFirstDay, but never both at once.
    void day(const FieldDef& field, const std::optional<base::DateTime>& value) const {
        required(field, value.has_value());
        if (value && *value < kFirstDay) {
            add(field.name, "A date cannot be before 1900-01-01.", Problem::OutOfRange);
        }
    }
    // The code is trimmed first. A blank code is an error only for required fields. Any other code
    // must be accepted by known, which lets every code through for a kind whose list was never
    // set.
    void reference(const FieldDef& field, std::string_view typed) const {
        const std::string code = tidyCode(typed);
        if (code.empty()) {
            if (field.required) {
                missing(field);
            }
            return;
        }
        if (!known.accepts(*field.reference, code)) {
            add(field.name,
                "\"" + code + "\" is not in the list of " + std::string(kindDef(*field.reference).listName) +
                    ".",
                Problem::UnknownCode);
        }
    }
};

// --- stored values ---

std::optional<host::PropertyValue> stored(host::Item& item, std::string_view name) {
    // Nothing when the item has no user property of that name.
    const auto property = item.UserProperties()->Find(name);
    if (!property) {
        return std::nullopt;
    }
    return property->Value();
}

// A number is turned into text with up to 15 significant digits (12.5 -> "12.5"). Flags, dates and
// missing properties all read as empty text.
std::string storedText(host::Item& item, std::string_view name) {
    const auto value = stored(item, name);
    if (!value) {
        return {};
    }
    if (const auto* text = std::get_if<std::string>(&*value)) {
        return *text;
    }
    if (const auto* number = std::get_if<double>(&*value)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", *number);
        return text;
    }
    return {};
}

// Numbers kept as text by an older writer read with either decimal point.
std::optional<double> storedNumber(host::Item& item, std::string_view name) {
    const auto value = stored(item, name);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* number = std::get_if<double>(&*value)) {
        return *number;
    }
    // Text goes through base::parseStrictNumber with "," as the separator; text it cannot parse
    // reads as no number.
    if (const auto* text = std::get_if<std::string>(&*value)) {
        return base::parseStrictNumber(*text, ",");
    }
    return std::nullopt;
}

// A yes/no value is taken as it is; text counts as yes only when it is exactly "1". Any other
// text, another type or a missing property counts as no.
bool storedFlag(host::Item& item, std::string_view name) {
    const auto value = stored(item, name);
    if (!value) {
        return false;
    }
    if (const auto* yes = std::get_if<bool>(&*value)) {
        return *yes;
    }
    const auto* text = std::get_if<std::string>(&*value);
    return text != nullptr && *text == "1";
}

// Only a value stored as a date counts; text is not parsed, so it reads as no date.
std::optional<base::DateTime> storedDate(host::Item& item, std::string_view name) {
    const auto value = stored(item, name);
    if (value) {
        if (const auto* date = std::get_if<base::DateTime>(&*value)) {
            return *date;
        }
    }
    return std::nullopt;
}

// Flooring, rather than truncating, keeps the result at midnight on or before the value, even for
// times before the clock's epoch.
base::DateTime dayOf(base::DateTime value) {
    return std::chrono::floor<std::chrono::days>(value);
}

// Built-in fields live in the item's own properties and have no user property type, so asking for
// one is treated as a programming error.
host::PropertyType typeOf(FieldStorage storage) {
    switch (storage) {
        case FieldStorage::UserNumber:
            return host::PropertyType::Number;
        case FieldStorage::UserYesNo:
            return host::PropertyType::YesNo;
        case FieldStorage::UserDate:
            return host::PropertyType::Date;
        case FieldStorage::UserText:
            return host::PropertyType::Text;
        default:
            throw std::logic_error("a built-in field is not a user property");
    }
}

// The field must exist in the kind's schema; fieldOf throws if it does not.
void write(host::Item& item, ItemKind kind, std::string_view name, const host::PropertyValue& value) {
    writeUserField(item, name, fieldOf(kind, name), value);
}

// Each kind whose code is non-blank after trimming, once, in the order given. For example, project
// "P1", activity "  ", employee "E7" -> {Project, Employee}.
std::vector<ItemKind> kindsOf(std::initializer_list<std::pair<ItemKind, const std::string*>> codes) {
    std::vector<ItemKind> kinds;
    for (const auto& [kind, code] : codes) {
        if (!tidyCode(*code).empty() && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

}  // namespace

// Only the first error for the field counts. The pointer points into errors and is valid only
// while that vector stays unchanged.
const std::string* messageFor(const FieldErrors& errors, std::string_view field) {
    for (const FieldError& error : errors) {
        if (error.field == field) {
            return &error.message;
        }
    }
    return nullptr;
}

std::string inLine(int line, std::string_view message) {
    return "Line " + std::to_string(line + 1) + ": " + lowerFirst(std::string(message));
}

std::string notANumberMessage(std::string_view typed, std::string_view decimalSeparator) {
    if (const auto grouped = decimalSeparator == "," ? groupedNumber(typed) : std::nullopt) {
        // Either meaning written so that it cannot be taken for the other: "5000", or "5,00" (a fourth
        // decimal where no trailing zero can be dropped: "1,2550").
        std::string decimals(grouped->decimals);
        // Traced: "5,000" has decimals "000", which loses a zero to become "00", so the message
        // offers 5000 or 5,00. "-1,255" has no zero to drop and gets one, so it offers -1255 or
        // -1,2550.
        if (decimals.back() == '0') {
            decimals.pop_back();
        } else {
            decimals += '0';
        }
        const std::string sign(grouped->sign);
        return "\"" + std::string(withoutBlanks(typed)) + "\" may hold a thousands separator; write " + sign +
               std::string(grouped->whole) + std::string(grouped->decimals) + ", or " + sign +
               std::string(grouped->whole) + "," + decimals + " for a decimal number.";
    }
    // Quotes the text exactly as typed, blanks included; the grouped branch above quotes it
    // trimmed.
    return "\"" + std::string(typed) + "\" is not a number; use \"" + std::string(decimalSeparator) +
           "\" as decimal separator and no other signs.";
}

std::string notAStartTimeMessage(std::string_view typed) {
    return "\"" + std::string(typed) + "\" is not a time of day; write hours:minutes, such as 9:30.";
}

// Where "," is the decimal separator, text shaped like "5,000" gives nothing, so it is read
// neither as five nor as five thousand.
std::optional<double> readNumber(std::string_view text, std::string_view decimalSeparator) {
    if (decimalSeparator == "," && groupedNumber(text)) {
        return std::nullopt;
    }
    return base::parseStrictNumber(text, decimalSeparator);
}

// Minutes after midnight: "9:30" -> 570 and "09:05" -> 545. "24:00", "9:60", "930", "9:" and
// "123:00" give nothing.
std::optional<int> readStartTime(std::string_view text) {
    text = withoutBlanks(text);
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view hours = text.substr(0, colon);
    const std::string_view minutes = text.substr(colon + 1);
    // At most two digits on each side, which also keeps the std::stoi calls below from overflowing
    // or throwing.
    if (hours.size() > 2 || minutes.size() > 2 || !isDigits(hours) || !isDigits(minutes)) {
        return std::nullopt;
    }
    const int h = std::stoi(std::string(hours));
    const int m = std::stoi(std::string(minutes));
    if (h > 23 || m > 59) {
        return std::nullopt;
    }
    return h * 60 + m;
}

// Codes are only trimmed and keep their case; lookups such as KnownCodes::accepts ignore case.
std::string tidyCode(std::string_view typed) {
    return std::string(withoutBlanks(typed));
}

// Kinds without a status count every entry as active; otherwise only the role "Active" does.
// Entries come in the Items collection's ascending order of the Mileage property, which holds the
// item's code.
std::vector<ReferenceEntry> readReferenceEntries(host::MAPIFolder& folder, ItemKind kind) {
    const bool allActive = !kindDef(kind).hasStatus;
    const auto isActive = [allActive](std::string_view role) { return allActive || role == "Active"; };
    auto items = folder.Items();
    items->Sort("[Mileage]", false);
    std::vector<ReferenceEntry> entries;
    const bool bulk = items->ReadAll([&](const host::ItemData& data) {
        entries.push_back({data.mileage, data.subject, isActive(data.role)});
    });
    // When the bulk read is not available, each item is fetched one by one; the collection counts
    // from 1.
    if (!bulk) {
        const std::int32_t count = items->Count();
        for (std::int32_t i = 1; i <= count; ++i) {
            const auto item = items->Item(i);
            entries.push_back({item->Mileage(), item->Subject(), isActive(item->Role())});
        }
    }
    return entries;
}

// Replaces any earlier list for the kind. Only kinds that were set are ever checked.
void KnownCodes::set(ItemKind kind, std::vector<std::string> codes) {
    m_codes[kind] = std::move(codes);
}

// A kind with no list set accepts any code; otherwise the code must match an entry, ignoring case.
bool KnownCodes::accepts(ItemKind kind, std::string_view code) const {
    const auto found = m_codes.find(kind);
    if (found == m_codes.end()) {
        return true;
    }
    return std::any_of(found->second.begin(), found->second.end(),
                       [code](const std::string& known) { return base::equalsIgnoreCase(known, code); });
}

// An empty setting or "none" means the current clock time; any other text is kept as typed.
std::string startTimeOrNow(std::string_view typed, base::DateTime now) {
    return typed.empty() || typed == "none" ? base::formatClockTime(now) : std::string(typed);
}

NewItemDefaults newItemDefaults(const SettingReader& setting, const base::Clock& clock) {
    NewItemDefaults defaults;
    // The clock is read once, so the default day and the default start time come from the same
    // moment.
    defaults.now = clock();
    defaults.startTime = startTimeOrNow(setting("Default_StartTime"), defaults.now);
    defaults.duration = setting("Default_Duration");
    defaults.project = setting("Default_Project");
    defaults.activity = setting("Default_Activity");
    defaults.employee = setting("Default_Employee");
    defaults.expenseType = setting("Default_ExpenseType");
    return defaults;
}

// --- time entries ---

TimeEntryRecord TimeEntryRecord::read(host::Item& item) {
    // A start at 9:30 splits into that day at midnight and 570 minutes. An item without a start
    // leaves both the day and the minutes absent.
    TimeEntryRecord record;
    if (const auto start = item.Start()) {
        record.day = dayOf(*start);
        record.startMinutes =
            static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(*start - *record.day).count());
    }
    record.durationMinutes = item.Duration();
    record.project = storedText(item, "Project");
    record.activity = storedText(item, "Activity");
    record.employee = storedText(item, "Employee");
    record.billable = storedFlag(item, "Billable");
    record.purpose = storedText(item, "Purpose");
    return record;
}

// Fills only the values that are absent or empty. The day is defaulted only when the item had no
// start.
void TimeEntryRecord::applyDefaults(const NewItemDefaults& defaults) {
    if (!day) {
        day = dayOf(defaults.now);
    }
    for (auto [code, value] :
         {std::pair{&project, &defaults.project}, std::pair{&activity, &defaults.activity},
          std::pair{&employee, &defaults.employee}}) {
        if (code->empty()) {
            *code = *value;
        }
    }
}

// Duration is an int that is always present, so it is only range-checked, never reported as
// missing.
FieldErrors TimeEntryRecord::validate(const KnownCodes& known) const {
    constexpr ItemKind kind = ItemKind::TimeEntry;
    FieldErrors errors;
    const Checker check{errors, known};
    check.day(fieldOf(kind, "Date"), day);
    check.required(fieldOf(kind, "StartTime"), startMinutes.has_value());
    check.range(fieldOf(kind, "Duration"), static_cast<double>(durationMinutes));
    check.reference(fieldOf(kind, "Project"), project);
    check.reference(fieldOf(kind, "Activity"), activity);
    check.reference(fieldOf(kind, "Employee"), employee);
    return errors;
}

// day and startMinutes are dereferenced here, so this must run only when validate reported no
// missing date or start time. Codes are stored trimmed; the purpose is stored as typed.
void TimeEntryRecord::write(host::Item& item) const {
    constexpr ItemKind kind = ItemKind::TimeEntry;
    item.setStart(*day + std::chrono::minutes{*startMinutes});
    item.setDuration(static_cast<std::int32_t>(durationMinutes));
    items::write(item, kind, "Project", tidyCode(project));
    items::write(item, kind, "Activity", tidyCode(activity));
    items::write(item, kind, "Employee", tidyCode(employee));
    items::write(item, kind, "Billable", billable);
    items::write(item, kind, "Purpose", purpose);
}

// --- expenses ---

bool ExpenseLine::used() const {
    // A count or amount of zero, on its own, does not make a line used; any type, purpose,
    // billable flag or non-zero number does.
    return !expenseType.empty() || !billPurpose.empty() || billable || (count && *count != 0.0) ||
           (amount && *amount != 0.0);
}

// Each of the kExpenseLines lines is read from its own property names, made by lineFieldName.
ExpenseRecord ExpenseRecord::read(host::Item& item) {
    ExpenseRecord record;
    if (const auto start = item.Start()) {
        record.day = dayOf(*start);
    }
    record.project = storedText(item, "Project");
    record.employee = storedText(item, "Employee");
    for (int n = 0; n < kExpenseLines; ++n) {
        ExpenseLine& line = record.lines[static_cast<std::size_t>(n)];
        line.expenseType = storedText(item, lineFieldName("ExpenseType", n));
        line.count = storedNumber(item, lineFieldName("Count", n));
        line.amount = storedNumber(item, lineFieldName("Amount", n));
        line.billable = storedFlag(item, lineFieldName("Billable", n));
        line.billPurpose = storedText(item, lineFieldName("BillPurpose", n));
    }
    return record;
}

void ExpenseRecord::applyDefaults(const NewItemDefaults& defaults) {
    if (!day) {
        day = dayOf(defaults.now);
    }
    if (project.empty()) {
        project = defaults.project;
    }
    if (employee.empty()) {
        employee = defaults.employee;
    }
    // The default expense type goes into the first line, with a count of 1, only while that line
    // is still unused.
    if (!defaults.expenseType.empty() && !lines[0].used()) {
        lines[0].expenseType = defaults.expenseType;
        lines[0].count = 1.0;
    }
}

// Unused lines are skipped entirely. A used line must have an amount, while its count may be
// absent, because write stores 1 for it. Errors are named after the line through a Checker that
// holds the line number.
FieldErrors ExpenseRecord::validate(const KnownCodes& known) const {
    constexpr ItemKind kind = ItemKind::Expense;
    FieldErrors errors;
    const Checker check{errors, known};
    check.day(fieldOf(kind, "Date"), day);
    check.reference(fieldOf(kind, "Project"), project);
    check.reference(fieldOf(kind, "Employee"), employee);
    for (int n = 0; n < kExpenseLines; ++n) {
        const ExpenseLine& line = lines[static_cast<std::size_t>(n)];
        if (!line.used()) {
            continue;
        }
        const Checker inLine{errors, known, n};
        inLine.reference(lineFieldOf("ExpenseType"), line.expenseType);
        inLine.range(lineFieldOf("Count"), line.count);
        if (!line.amount) {
            inLine.add("Amount", "The line has an expense type but no amount.", Problem::Missing);
        }
        inLine.range(lineFieldOf("Amount"), line.amount);
    }
    return errors;
}

// Needs day and every used line's amount, as validate requires. An unused line has all its
// properties removed, so a line cleared in the form leaves nothing behind on the item.
void ExpenseRecord::write(host::Item& item) const {
    item.setStart(*day);
    items::write(item, ItemKind::Expense, "Project", tidyCode(project));
    items::write(item, ItemKind::Expense, "Employee", tidyCode(employee));
    for (int n = 0; n < kExpenseLines; ++n) {
        const ExpenseLine& line = lines[static_cast<std::size_t>(n)];
        if (!line.used()) {
            for (const FieldDef& field : expenseLineFields()) {
                removeUserField(item, lineFieldName(field.name, n));
            }
            continue;
        }
        const auto put = [&](std::string_view name, const host::PropertyValue& value) {
            writeUserField(item, lineFieldName(name, n), lineFieldOf(name), value);
        };
        put("ExpenseType", tidyCode(line.expenseType));
        put("Count", line.count.value_or(1.0));
        put("Amount", *line.amount);
        put("Billable", line.billable);
        put("BillPurpose", line.billPurpose);
    }
}

// --- reference items ---

ReferenceRecord ReferenceRecord::read(host::Item& item, ItemKind kind) {
    // The code is kept in the item's Mileage field and the name in its Subject. A rate is read
    // only for projects.
    ReferenceRecord record;
    record.kind = kind;
    record.code = item.Mileage();
    record.name = item.Subject();
    // A new item is active unless its creator said otherwise.
    const std::string role = item.Role();
    // Active when the role says so, or when the item is new and unsaved with no role yet.
    record.active = role == "Active" || (!item.Saved() && role.empty());
    if (kind == ItemKind::Project) {
        record.rate = storedText(item, "Rate");
    }
    return record;
}

FieldErrors ReferenceRecord::validate(const KnownCodes& known,
                                      const std::optional<std::string>& storedCode) const {
    FieldErrors errors;
    const Checker check{errors, known};
    const std::string typedCode = tidyCode(code);
    const bool codeChanged = !storedCode || !base::equalsIgnoreCase(typedCode, *storedCode);
    if (typedCode.empty()) {
        check.missing(fieldOf(kind, "Code"));
    } else if (codeChanged && known.contains(kind, typedCode)) {
        // Lookups find items by code ignoring case, so "p1" and "P1" would be the same entry.
        check.add(
            "Code",
            "\"" + typedCode + "\" is already in the list of " + std::string(kindDef(kind).listName) + ".",
            Problem::TakenCode);
    }
    if (kind == ItemKind::Project) {
        check.reference(fieldOf(kind, "Rate"), rate);
    }
    return errors;
}

// An empty name falls back to the code. For kinds without a status, an existing role is kept and
// only an empty one is set to "Active".
void ReferenceRecord::write(host::Item& item) const {
    const std::string typedCode = tidyCode(code);
    item.setMileage(typedCode);
    item.setSubject(name.empty() ? typedCode : name);
    if (kindDef(kind).hasStatus) {
        item.setRole(active ? "Active" : "Inactive");
    } else if (item.Role().empty()) {
        item.setRole("Active");
    }
    if (kind == ItemKind::Project) {
        items::write(item, kind, "Rate", tidyCode(rate));
    }
}

// --- dated amounts ---

const FieldDef& AmountRecord::codeField() const {
    // The code field is at position 0 and the scope field at position 3 of the kind's field list;
    // the schema must keep them there.
    return kindDef(kind).fields[0];
}

const FieldDef& AmountRecord::scopeField() const {
    return kindDef(kind).fields[3];
}

AmountRecord AmountRecord::read(host::Item& item, ItemKind kind) {
    AmountRecord record;
    record.kind = kind;
    // The property names come from the schema's code and scope fields, which differ by kind.
    record.code = storedText(item, record.codeField().name);
    record.begin = storedDate(item, "Begin");
    record.amount = storedNumber(item, "Amount");
    record.scope = storedText(item, record.scopeField().name);
    record.employee = storedText(item, "Employee");
    return record;
}

// A missing amount gets a Missing error from the required check; the range check skips it, since
// it is absent.
FieldErrors AmountRecord::validate(const KnownCodes& known) const {
    FieldErrors errors;
    const Checker check{errors, known};
    check.reference(codeField(), code);
    check.day(fieldOf(kind, "Begin"), begin);
    check.required(fieldOf(kind, "Amount"), amount.has_value());
    check.range(fieldOf(kind, "Amount"), amount);
    check.reference(scopeField(), scope);
    check.reference(fieldOf(kind, "Employee"), employee);
    return errors;
}

// begin and amount are dereferenced, so this must run only after validate found neither missing.
// The begin date is also stored as the item's completion date.
void AmountRecord::write(host::Item& item) const {
    items::write(item, kind, "Begin", *begin);
    items::write(item, kind, "Amount", *amount);
    items::write(item, kind, codeField().name, tidyCode(code));
    items::write(item, kind, scopeField().name, tidyCode(scope));
    items::write(item, kind, "Employee", tidyCode(employee));
    item.setDateCompleted(*begin);
}

std::vector<ItemKind> referencedKinds(const TimeEntryRecord& record) {
    // Only the kinds whose lists validating this record needs, and only those with a non-blank
    // code.
    return kindsOf({{ItemKind::Project, &record.project},
                    {ItemKind::Activity, &record.activity},
                    {ItemKind::Employee, &record.employee}});
}

std::vector<ItemKind> referencedKinds(const ExpenseRecord& record) {
    std::vector<ItemKind> kinds =
        kindsOf({{ItemKind::Project, &record.project}, {ItemKind::Employee, &record.employee}});
    // ExpenseType is added once, as soon as any used line names a type.
    for (const ExpenseLine& line : record.lines) {
        if (line.used() && !line.expenseType.empty()) {
            kinds.push_back(ItemKind::ExpenseType);
            break;
        }
    }
    return kinds;
}

std::vector<ItemKind> referencedKinds(const ReferenceRecord& record) {
    std::vector<ItemKind> kinds = kindsOf({{record.kind, &record.code}});
    // The rate is checked against the list of rates, so that list is needed only when a rate was
    // typed.
    if (record.kind == ItemKind::Project && !record.rate.empty()) {
        kinds.push_back(ItemKind::Rate);
    }
    return kinds;
}

std::vector<ItemKind> referencedKinds(const AmountRecord& record) {
    return kindsOf({{*record.codeField().reference, &record.code},
                    {*record.scopeField().reference, &record.scope},
                    {ItemKind::Employee, &record.employee}});
}

void writeUserField(host::Item& item, std::string_view name, const FieldDef& field,
                    const host::PropertyValue& value) {
    const host::PropertyType type = typeOf(field.storage);
    auto properties = item.UserProperties();
    // A property stored with another type is removed first, so the value is written with the type
    // the schema gives.
    if (const auto existing = properties->Find(name); existing && existing->Type() != type) {
        properties->Remove(name);
    }
    properties->Add(name, type)->setValue(value);
}

void removeUserField(host::Item& item, std::string_view name) {
    auto properties = item.UserProperties();
    // Only present properties are removed, so clearing a field that was never written does
    // nothing.
    if (properties->Find(name)) {
        properties->Remove(name);
    }
}

}  // namespace horalux::items
