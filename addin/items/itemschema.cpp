// The item schema's table. Captions, objectNames, field names and settings names are the system's own:
// forms, stored items, settings files and tests name them, so they never change here silently.
#include "addin/items/itemschema.h"

namespace horalux::items {
namespace {

using S = FieldStorage;
using I = FieldInput;

// A nonzero max switches checking on: zero to 32767 minutes. Fields given {} instead keep min ==
// max == 0 and are not checked at all.
constexpr FieldLimits kDurationLimits{0, kLongestDurationMinutes};
// Amounts and counts share the same limits. A minimum of 0 makes any negative value out of range.
constexpr FieldLimits kAmountLimits{0, kLargestAmount};

// One field or kind per line reads as the table it is.
// clang-format off
constexpr FieldDef kTimeEntryFields[] = {
    {"Date", "&Date:", "txtDate", S::Start, I::Date, true, {}, {}, "The day the work was done"},
    {"StartTime", "&Start time:", "txtStartTime", S::Start, I::StartTime, true, {}, {}, "When the work began, as hours:minutes"},
    {"Duration", "D&uration:", "txtDuration", S::Duration, I::Duration, false, {}, kDurationLimits, "How long the work took: 90, 1,5h, 0.5 days"},
    {kProjectField, "&Project:", "cboProject", S::UserText, I::Reference, false, ItemKind::Project, {}, "The project worked for"},
    {kActivityField, "&Activity:", "cboActivity", S::UserText, I::Reference, false, ItemKind::Activity, {}, "What kind of work"},
    {kEmployeeField, "&Employee:", "cboEmployee", S::UserText, I::Reference, false, ItemKind::Employee, {}, "Who did the work"},
    {kBillableField, "&Billable", "chkBillable", S::UserYesNo, I::Flag, false, {}, {}, "Billable to the customer"},
    {kPurposeField, "Pu&rpose:", "txtPurpose", S::UserText, I::LongText, false, {}, {}, "What the work was"},
};

// Only the fields of the whole expense are listed here. The per-line fields live in
// kExpenseLineFields, and findField reaches them through the line's trailing digit.
constexpr FieldDef kExpenseFields[] = {
    {"Date", "&Date:", "txtDate", S::Start, I::Date, true, {}, {}, "The day of the expense"},
    {kProjectField, "&Project:", "cboProject", S::UserText, I::Reference, false, ItemKind::Project, {}, "The project it is for"},
    {kEmployeeField, "&Employee:", "cboEmployee", S::UserText, I::Reference, false, ItemKind::Employee, {}, "Who spent it"},
};

// Per line; the form adds "of line n" to the expense type's tooltip.
constexpr FieldDef kExpenseLineFields[] = {
    {kExpenseTypeField, "&Type", "cboExpenseType", S::UserText, I::Reference, true, ItemKind::ExpenseType, {}, "The expense type"},
    {kCountField, "&Count", "txtCount", S::UserNumber, I::Quantity, false, {}, kAmountLimits, "The quantity"},
    {kAmountField, "A&mount", "txtAmount", S::UserNumber, I::Money, true, {}, kAmountLimits, "The money amount"},
    {kBillableField, "&Billable", "chkBillable", S::UserYesNo, I::Flag, false, {}, {}, "Billable to the customer"},
    {kBillPurposeField, "Pu&rpose", "txtBillPurpose", S::UserText, I::Text, false, {}, {}, "What it was for"},
};

// Code is the only required field of a reference item, and it is stored in Mileage. The reference
// rows below copy these three definitions, so each caption and name is written once.
constexpr FieldDef kCodeField{"Code", "&Code:", "txtCode", S::Code, I::Text, true, {}, {}, "The code entries refer to"};
constexpr FieldDef kNameField{"Name", "&Name:", "txtName", S::Name, I::Text, false, {}, {}, "The name shown beside the code"};
constexpr FieldDef kActiveField{"Active", "&Active", "chkActive", S::Status, I::Flag, false, {}, {}, "Offered in the lists of the forms"};

// Activities, employees and expense types hold code, name and status.
constexpr FieldDef kStatusReferenceFields[] = {kCodeField, kNameField, kActiveField};
// Rates leave out the Active field, which matches hasStatus false on their kSchema row, so a rate
// has no status to read.
constexpr FieldDef kRateFields[] = {kCodeField, kNameField};
// A project adds a rate code. It is checked against the Rate list, and it may stay empty because
// it is not required.
constexpr FieldDef kProjectFields[] = {
    kCodeField,
    kNameField,
    kActiveField,
    {kRateField, "&Rate:", "cboRate", S::UserText, I::Reference, false, ItemKind::Rate, {}, "The project's hourly rate"},
};

// Both amount kinds share this field. It is not required, so an empty employee applies the amount
// to every employee.
constexpr FieldDef kEmployeeOfAmount{kEmployeeField, "&Employee:", "cboEmployee", S::UserText, I::Reference, false, ItemKind::Employee, {}, "Only for this employee; empty for every employee"};
// Begin is a required user date property. Both amount kinds use it for the first day their amount
// applies.
constexpr FieldDef kBeginDef{kBeginField, "&Begin:", "txtBegin", S::UserDate, I::Date, true, {}, {}, "The first day the amount applies"};

// Rate amounts are narrowed by activity. Expense type amounts, below, are narrowed by project
// instead.
constexpr FieldDef kRatesDataFields[] = {
    {kRateField, "&Rate:", "cboRate", S::UserText, I::Reference, true, ItemKind::Rate, {}, "The rate this hourly amount belongs to"},
    kBeginDef,
    {kAmountField, "A&mount:", "txtAmount", S::UserNumber, I::Money, true, {}, kAmountLimits, "The amount per hour"},
    {kActivityField, "&Activity:", "cboActivity", S::UserText, I::Reference, false, ItemKind::Activity, {}, "Only for this activity; empty for every activity"},
    kEmployeeOfAmount,
};

// These fields are the same as the rate amounts' except for the leading code field (ExpenseType
// rather than Rate) and the project scope.
constexpr FieldDef kExpenseTypesDataFields[] = {
    {kExpenseTypeField, "Expense &type:", "cboExpenseType", S::UserText, I::Reference, true, ItemKind::ExpenseType, {}, "The expense type this amount belongs to"},
    kBeginDef,
    {kAmountField, "A&mount:", "txtAmount", S::UserNumber, I::Money, true, {}, kAmountLimits, "The amount of one unit"},
    {kProjectField, "&Project:", "cboProject", S::UserText, I::Reference, false, ItemKind::Project, {}, "Only for this project; empty for every project"},
    kEmployeeOfAmount,
};

// In ItemKind order.
constexpr std::array<KindDef, kItemKindCount> kSchema = {{
    {ItemKind::TimeEntry, "IPM.Activity.Time Entry", "TimeEntries", "\\Horalux\\1. Time Entries",
     "Path_TimeEntries", "", "", "Time Entry", "Time entry", "time entries", "time", false, false,
     kTimeEntryFields},
    {ItemKind::Expense, "IPM.Activity.Expense", "Expenses", "\\Horalux\\2. Expenses", "Path_Expenses", "", "",
     "Expense", "Expense", "expenses", "expense", false, false, kExpenseFields},
    {ItemKind::Activity, "IPM.Activity.Activity", "Activities", "\\Horalux\\1. Time Entries\\Activities",
     "Path_Activities", "Folder_Activity", "Order_Activity", "Activity", "Activity", "activities", "activity",
     true, true, kStatusReferenceFields},
    {ItemKind::Employee, "IPM.Activity.Employee", "Employees", "\\Horalux\\1. Time Entries\\Employees",
     "Path_Employees", "Folder_Employee", "Order_Employee", "Employee", "Employee", "employees", "employee",
     true, true, kStatusReferenceFields},
    {ItemKind::ExpenseType, "IPM.Activity.Expense Type", "ExpenseTypes",
     "\\Horalux\\1. Time Entries\\Expense Types", "Path_ExpenseTypes", "Folder_ExpenseType",
     "Order_ExpenseType", "Expense Type", "Expense Type", "expense types", "expense-type", true, true,
     kStatusReferenceFields},
    {ItemKind::ExpenseTypesData, "IPM.Activity.Expense Types Data", "ExpenseTypesData",
     "\\Horalux\\1. Time Entries\\Expense Types Data", "Path_ExpenseTypesData", "", "", "Expense Types Data",
     "Expense type amount", "expense type amounts", "expense-amount", false, false, kExpenseTypesDataFields},
    {ItemKind::Project, "IPM.Activity.Project", "Projects", "\\Horalux\\1. Time Entries\\Projects",
     "Path_Projects", "Folder_Project", "Order_Project", "Project", "Project", "projects", "project", true,
     true, kProjectFields},
    {ItemKind::Rate, "IPM.Activity.Rate", "Rates", "\\Horalux\\1. Time Entries\\Rates", "Path_Rates",
     "Folder_Rate", "Order_Rate", "Rate", "Rate", "rates", "rate", true, false, kRateFields},
    {ItemKind::RatesData, "IPM.Activity.Rates Data", "RatesData", "\\Horalux\\1. Time Entries\\Rates Data",
     "Path_RatesData", "", "", "Rates Data", "Rate amount", "rate amounts", "rate-amount", false, false,
     kRatesDataFields},
}};
// clang-format on

static_assert(
    [] {
        // kindDef indexes kSchema by the enum's value, so a row out of place would hand every
        // caller the wrong kind's definition. This loop compares each row's kind with its position
        // and fails the build on the first mismatch.
        for (std::size_t i = 0; i < kSchema.size(); ++i) {
            if (static_cast<std::size_t>(kSchema[i].kind) != i) {
                return false;
            }
        }
        return true;
    }(),
    "kSchema must list the kinds in ItemKind order");

}  // namespace

// This is a direct index with no search. kind must be one of the nine enumerators, because the
// value is used as the array position.
const KindDef& kindDef(ItemKind kind) {
    return kSchema[static_cast<std::size_t>(kind)];
}

// The span covers all nine rows in ItemKind order, which is the order in which folder keys are
// listed everywhere.
std::span<const KindDef> allKinds() {
    return kSchema;
}

// This is a linear scan with exact equality, so "timeentries" finds nothing. An unknown key gives
// nullopt rather than a default kind.
std::optional<ItemKind> kindOfFolderKey(std::string_view folderKey) {
    for (const KindDef& def : kSchema) {
        if (def.folderKey == folderKey) {
            return def.kind;
        }
    }
    return std::nullopt;
}

// Matching is exact equality, not prefix matching. So "IPM.Activity.Expense" gives Expense even
// though "IPM.Activity.Expense Type" begins with it.
std::optional<ItemKind> kindOfMessageClass(std::string_view messageClass) {
    for (const KindDef& def : kSchema) {
        if (def.messageClass == messageClass) {
            return def.kind;
        }
    }
    return std::nullopt;
}

std::string_view folderKeyOf(ItemKind kind) {
    return kindDef(kind).folderKey;
}

std::string_view messageClassOf(ItemKind kind) {
    return kindDef(kind).messageClass;
}

ExpenseLineNames expenseLineNames(int line) {
    return {lineFieldName(kAmountField, line), lineFieldName(kCountField, line),
            lineFieldName(kBillableField, line), lineFieldName(kExpenseTypeField, line),
            lineFieldName(kBillPurposeField, line)};
}

std::span<const FieldDef> expenseLineFields() {
    return kExpenseLineFields;
}

// The line number is appended as decimal text with nothing between, for example "Count" and 7 give
// "Count7".
std::string lineFieldName(std::string_view name, int line) {
    return std::string(name) + std::to_string(line);
}

// The kind's own fields are tried first, by exact name. Only when none matches is a name with a
// trailing digit tried as an expense line field.
const FieldDef* findField(ItemKind kind, std::string_view name) {
    for (const FieldDef& field : kindDef(kind).fields) {
        if (field.name == name) {
            return &field;
        }
    }
    // The empty check guards name.back(). Only expenses have line fields, so for any other kind a
    // digit-ending name simply fails.
    if (kind == ItemKind::Expense && !name.empty()) {
        const char digit = name.back();
        if (digit >= '0' && digit <= '9') {
            // Exactly one trailing character is dropped, so "Amount3" looks up "Amount". The
            // FieldDef returned is the undigited one that every line shares.
            const std::string_view base = name.substr(0, name.size() - 1);
            for (const FieldDef& field : kExpenseLineFields) {
                if (field.name == base) {
                    return &field;
                }
            }
        }
    }
    // nullptr is returned both for unknown names and for a digit-ending name whose base is not a
    // line field, such as "Purpose3".
    return nullptr;
}

std::string folderKeyList() {
    std::string list;
    for (const KindDef& def : kSchema) {
        // The separator is added only when something already precedes the key, so the list neither
        // starts nor ends with ", ". The result reads "TimeEntries, Expenses, Activities, ..." in
        // enum order.
        list += (list.empty() ? "" : ", ") + std::string(def.folderKey);
    }
    return list;
}

}  // namespace horalux::items
