// The one description of the items the store holds: per kind its message class, folder key, default path,
// settings names, captions and fields. The blank store, folder resolution, the menu, the explorer's
// columns, the forms, the CLI and the reports read it; adding a field to a kind is one entry here.
#pragma once

#include "addin/host/objectmodel.h"

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace horalux::items {

// Frozen: the folder keys ("TimeEntries"...) are stored in "Path_" settings and typed by users; the enum
// order is the order of kSchema below and of the folder keys everywhere they are listed.
enum class ItemKind {
    TimeEntry,
    Expense,
    Activity,
    Employee,
    ExpenseType,
    ExpenseTypesData,
    Project,
    Rate,
    RatesData,
};

inline constexpr std::size_t kItemKindCount = 9;

// Where a field's value lives on the item: a built-in field of the object model, or a typed user property.
enum class FieldStorage {
    Start,       // the item's Start (day, and time where the kind has one)
    Duration,    // the item's Duration, whole minutes
    Code,        // Mileage holds a reference item's code
    Name,        // Subject holds a reference item's name
    Status,      // Role: exactly "Active" means active
    UserText,    // a user property of type text
    UserNumber,  // a user property of type number
    UserYesNo,   // a user property of type yes/no
    UserDate,    // a user property of type date
};

// What a user types into the field, which decides how it is read, checked and shown.
enum class FieldInput {
    Text,       // one line of free text
    LongText,   // several lines of free text
    Reference,  // a code of the reference kind `reference`
    Date,       // a day
    StartTime,  // hours and minutes of the item's Start
    Duration,   // minutes, typed as "90", "1,5h", "0.5 days"
    Money,      // an amount of money: kept to cents
    Quantity,   // a count of units
    Flag,       // yes or no
};

struct FieldLimits {
    double min = 0.0;
    double max = 0.0;  // min == max == 0: no numeric limits
};

struct FieldDef {
    std::string_view name;        // user property name, or the model's name for a built-in ("Date", "Code")
    std::string_view caption;     // the form's label with its mnemonic: "&Project:"
    std::string_view objectName;  // the form editor's objectName: "cboProject"
    FieldStorage storage = FieldStorage::UserText;
    FieldInput input = FieldInput::Text;
    bool required = false;
    std::optional<ItemKind> reference;  // the list a Reference field's codes come from
    FieldLimits limits{};
    std::string_view toolTip;
};

struct KindDef {
    ItemKind kind;
    std::string_view messageClass;   // "IPM.Activity.Time Entry"
    std::string_view folderKey;      // "TimeEntries"
    std::string_view defaultPath;    // "\Horalux\1. Time Entries"
    std::string_view pathSetting;    // "Path_TimeEntries"
    std::string_view namingSetting;  // "Folder_Project" for reference kinds (how folders list them), else ""
    std::string_view orderSetting;   // "Order_Project" for reference kinds (how forms list them), else ""
    std::string_view formName;       // "Time Entry": the last part of the message class
    std::string_view singular;       // "Project": column titles, CLI help
    std::string_view listName;       // "projects": "... is not in the list of projects"
    std::string_view cliName;        // "project", "rate-amount": the `horalux add` subcommand
    bool isReference = false;        // code, name (and status) items other items point to by code
    bool hasStatus = false;          // reference items with an Active/Inactive status (rates have none)
    std::span<const FieldDef> fields;
};

// Stored field names that code outside the table reads by name (extraction, lookups). The table below uses
// the same constants, so each stored name is written once. Stored in every store file: never rename.
inline constexpr std::string_view kProjectField = "Project";
inline constexpr std::string_view kActivityField = "Activity";
inline constexpr std::string_view kEmployeeField = "Employee";
inline constexpr std::string_view kBillableField = "Billable";
inline constexpr std::string_view kPurposeField = "Purpose";
inline constexpr std::string_view kRateField = "Rate";
inline constexpr std::string_view kExpenseTypeField = "ExpenseType";
inline constexpr std::string_view kAmountField = "Amount";
inline constexpr std::string_view kCountField = "Count";
inline constexpr std::string_view kBillPurposeField = "BillPurpose";
inline constexpr std::string_view kBeginField = "Begin";
// Role of a reference item that is offered in the forms' lists; any other text means inactive.
inline constexpr std::string_view kActiveRole = "Active";

// The fields of one expense line; expense item fields are the whole expense's fields then these, once
// per line, with the line's digit after name and objectName ("Amount3", "txtAmount3").
inline constexpr int kExpenseLines = 10;

// Limits decided once for every place a value is typed.
// Durations: the 16-bit range the add-in's duration services and the reports hold.
inline constexpr double kLongestDurationMinutes = 32767;
// Money and counts: far above any real bill, and small enough that every value up to it keeps exact
// cents in a double. Negative amounts and counts are refused everywhere (credits are not entries).
inline constexpr double kLargestAmount = 1e12;
// Days: the workbooks the reports write count days from 1900-01-01 and cannot hold an earlier one.
inline constexpr std::chrono::local_days kFirstDay{std::chrono::year{1900} / 1 / 1};

const KindDef& kindDef(ItemKind kind);
std::span<const KindDef> allKinds();

// The kind of a folder key, compared exactly (case matters, as folder resolution does).
std::optional<ItemKind> kindOfFolderKey(std::string_view folderKey);
// The kind of a message class, compared exactly.
std::optional<ItemKind> kindOfMessageClass(std::string_view messageClass);
std::string_view folderKeyOf(ItemKind kind);
std::string_view messageClassOf(ItemKind kind);

// The fields of an expense line (without the line's digit).
std::span<const FieldDef> expenseLineFields();
// A field of a kind by name; for expenses also a line field with its digit ("Amount3").
const FieldDef* findField(ItemKind kind, std::string_view name);
// "Amount" + 3 = "Amount3".
std::string lineFieldName(std::string_view name, int line);

// The stored names of expense line n's fields ("Amount3", "Count3", ...).
struct ExpenseLineNames {
    std::string amount, count, billable, expenseType, billPurpose;
};
ExpenseLineNames expenseLineNames(int line);

// The folder keys in kSchema order, comma-separated, for messages: "TimeEntries, Expenses, ...".
std::string folderKeyList();

}  // namespace horalux::items
