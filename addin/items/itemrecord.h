// One reader, validator and writer per item kind, shared by the item forms and the command line: a plain
// record of typed values, checked against the schema's required flags, limits and reference lists, and
// written with the schema's storage types. Typed text is read by the caller (durations and start times
// are the add-in's services); what a value may be, and what is said when it may not, is decided here.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/items/itemschema.h"
#include "base/clock.h"
#include "base/datetime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::items {

// What is wrong with a field: the command line answers an unknown or taken code differently (exit code,
// --force) from a value it cannot take.
enum class Problem {
    Missing,      // a required field is empty
    Unreadable,   // the typed text is not a value of the field's kind
    OutOfRange,   // below or above the field's limits
    UnknownCode,  // a code that is not in its reference list
    TakenCode,    // a reference item's code that its list already holds
};

struct FieldError {
    std::string field;  // the field's name, with the line's digit for expense lines ("Amount3")
    std::string message;
    Problem problem = Problem::Unreadable;
};
using FieldErrors = std::vector<FieldError>;

// The message of a field, or none.
const std::string* messageFor(const FieldErrors& errors, std::string_view field);

// "Line 3: " before a line field's message, which then starts in lower case.
std::string inLine(int line, std::string_view message);

// --- messages for text a caller could not read, so the forms and the command line say the same ---

// "\"12x\" is not a number; use \",\" as decimal separator and no other signs." A text readNumber refuses
// as a likely thousands separator ("5,000") is told how to write either meaning.
std::string notANumberMessage(std::string_view typed, std::string_view decimalSeparator);
// "\"930\" is not a time of day; write hours:minutes, such as 9:30."
std::string notAStartTimeMessage(std::string_view typed);

// A number as a person types it: an optional sign, digits and one decimal separator (`decimalSeparator`,
// or "."), blanks around it; no thousands separators, letters or exponents. None for anything else.
// Signs are read so that a negative value gets the limit's message rather than "not a number".
// With "," as decimal separator, digits, a comma and exactly three digits ("5,000", "1,250") are none
// either: far more people mean a thousands separator by them than three decimals, and a guess would
// store a thousandth of the amount.
std::optional<double> readNumber(std::string_view text, std::string_view decimalSeparator);

// A typed start time: hours 0 to 23, ":", minutes 0 to 59 (one or two digits each), blanks around it;
// the minutes after midnight. None for anything else ("930", "9.30", "25:99", "9h30"), which the
// start-time service would quietly turn into 0:00.
std::optional<int> readStartTime(std::string_view text);

// A code as it is checked and stored: without the blanks around it, so that " P1" and "P1 " are P1 (the
// lookups would never find them otherwise).
std::string tidyCode(std::string_view typed);

// --- reference lists ---

struct ReferenceEntry {
    std::string code;
    std::string name;
    bool active = true;
};

// The items of a reference folder in code order (Mileage), active as the kind says: rates carry no status
// and are all active, the others when their Role is exactly "Active".
std::vector<ReferenceEntry> readReferenceEntries(host::MAPIFolder& folder, ItemKind kind);

// The codes a validation checks against, per reference kind, compared ignoring case as lookups compare
// them. A kind without a list (a folder that could not be read, or a command told --force) is not checked.
class KnownCodes {
  public:
    void set(ItemKind kind, std::vector<std::string> codes);
    bool has(ItemKind kind) const { return m_codes.count(kind) != 0; }
    // True when the kind has no list.
    bool accepts(ItemKind kind, std::string_view code) const;
    // False when the kind has no list.
    bool contains(ItemKind kind, std::string_view code) const { return has(kind) && accepts(kind, code); }

  private:
    std::map<ItemKind, std::vector<std::string>> m_codes;
};

// --- defaults of a new item ---

// Reads a user setting by name ("" when absent): the forms through the add-in's GetProperty, the command
// line from the settings store.
using SettingReader = std::function<std::string(std::string_view)>;

// What a new entry starts with. Typed texts stay text for the caller's duration and start-time services.
struct NewItemDefaults {
    base::DateTime now;       // the day of a new entry, and its start when no default start time is set
    std::string startTime;    // Default_StartTime, or now as "H:MM" when it is empty or "none"
    std::string duration;     // Default_Duration as typed; "" for none
    std::string project;      // Default_Project
    std::string activity;     // Default_Activity
    std::string employee;     // Default_Employee
    std::string expenseType;  // Default_ExpenseType: the first line of a new expense, count 1
};

NewItemDefaults newItemDefaults(const SettingReader& setting, const base::Clock& clock);
// A typed start time, or now's "H:MM" for "" and "none" (the setting's word for "when the entry is made").
std::string startTimeOrNow(std::string_view typed, base::DateTime now);

// --- records ---

struct TimeEntryRecord {
    std::optional<base::DateTime> day;  // the day of Start
    std::optional<int> startMinutes;    // minutes after midnight
    std::int64_t durationMinutes = 0;
    std::string project;
    std::string activity;
    std::string employee;
    bool billable = false;
    std::string purpose;

    static TimeEntryRecord read(host::Item& item);
    // Fills what a new entry does not hold yet: its day and empty codes. The start time and the duration
    // are typed texts (see NewItemDefaults) the caller reads.
    void applyDefaults(const NewItemDefaults& defaults);
    FieldErrors validate(const KnownCodes& known) const;
    // Only for a record validate() found nothing wrong with.
    void write(host::Item& item) const;
};

struct ExpenseLine {
    std::string expenseType;
    std::optional<double> count;  // none: written as 1
    std::optional<double> amount;
    bool billable = false;
    std::string billPurpose;

    // Anything entered: such a line needs a type and an amount; an unused line carries no fields.
    bool used() const;
};

struct ExpenseRecord {
    std::optional<base::DateTime> day;
    std::string project;
    std::string employee;
    std::array<ExpenseLine, kExpenseLines> lines{};

    static ExpenseRecord read(host::Item& item);
    // The day, empty codes, and the default expense type with count 1 on an unused first line.
    void applyDefaults(const NewItemDefaults& defaults);
    FieldErrors validate(const KnownCodes& known) const;
    void write(host::Item& item) const;
};

// Projects, activities, employees, expense types and rates: code in Mileage, name in Subject, status in
// Role, and a project's rate code.
struct ReferenceRecord {
    ItemKind kind = ItemKind::Project;
    std::string code;
    std::string name;
    bool active = true;
    std::string rate;  // projects only

    static ReferenceRecord read(host::Item& item, ItemKind kind);
    // `storedCode`: the code the item was saved under (none for a new item), which is no duplicate of itself.
    FieldErrors validate(const KnownCodes& known, const std::optional<std::string>& storedCode) const;
    void write(host::Item& item) const;
};

// Rates data and expense types data: the rate or expense type code, the day it applies from, the amount,
// an optional activity or project, and an optional employee. DateCompleted is kept equal to Begin: the
// lookups sort by it, latest first.
struct AmountRecord {
    ItemKind kind = ItemKind::RatesData;
    std::string code;  // "Rate" or "ExpenseType"
    std::optional<base::DateTime> begin;
    std::optional<double> amount;
    std::string scope;  // "Activity" or "Project"
    std::string employee;

    static AmountRecord read(host::Item& item, ItemKind kind);
    FieldErrors validate(const KnownCodes& known) const;
    void write(host::Item& item) const;

    // The fields `code` and `scope` stand for in this kind.
    const FieldDef& codeField() const;
    const FieldDef& scopeField() const;
};

// The reference kinds a record's codes are checked against, with the codes it holds (empty ones left out),
// so a caller reads only the lists it needs.
std::vector<ItemKind> referencedKinds(const TimeEntryRecord& record);
std::vector<ItemKind> referencedKinds(const ExpenseRecord& record);
std::vector<ItemKind> referencedKinds(const ReferenceRecord& record);
std::vector<ItemKind> referencedKinds(const AmountRecord& record);

// --- field access by the schema ---

// A user property written with the storage type of `field`; a property of another type under that name is
// replaced, so a save never stops half-way.
void writeUserField(host::Item& item, std::string_view name, const FieldDef& field,
                    const host::PropertyValue& value);
void removeUserField(host::Item& item, std::string_view name);

}  // namespace horalux::items
