// Folder kinds and their list columns.
#include "hosts/desktop/folderkind.h"

#include "addin/core/folderresolution.h"
#include "addin/host/itemclasses.h"

#include <array>
#include <utility>

namespace horalux::desktop {
namespace {

struct KindKey {
    FolderKind kind;
    std::string_view key;
};

constexpr std::array<KindKey, 9> kKindKeys = {{
    {FolderKind::TimeEntries, "TimeEntries"},
    {FolderKind::Expenses, "Expenses"},
    {FolderKind::Activities, "Activities"},
    {FolderKind::Employees, "Employees"},
    {FolderKind::ExpenseTypes, "ExpenseTypes"},
    {FolderKind::ExpenseTypesData, "ExpenseTypesData"},
    {FolderKind::Projects, "Projects"},
    {FolderKind::Rates, "Rates"},
    {FolderKind::RatesData, "RatesData"},
}};

ListColumn column(std::string title, ColumnValue value, std::string field = {},
                  std::string referenceKey = {}) {
    return ListColumn{std::move(title), value, std::move(field), std::move(referenceKey)};
}

std::vector<ListColumn> referenceColumns(const char* what, std::string_view key, bool withStatus) {
    std::vector<ListColumn> columns = {column(what, ColumnValue::CodeAndName, {}, std::string(key)),
                                       column("Code", ColumnValue::Code), column("Name", ColumnValue::Name)};
    if (withStatus) {
        columns.push_back(column("Status", ColumnValue::Status));
    }
    return columns;
}

}  // namespace

std::shared_ptr<host::MAPIFolder> resolveFolderKey(std::string_view key) {
    try {
        return core::GetFolder(key);
    } catch (const std::exception&) {
        return nullptr;
    }
}

FolderKind folderKindOf(const host::MAPIFolder& folder, const FolderOfKey& folderOfKey) {
    std::string id;
    try {
        id = folder.EntryID();
    } catch (const std::exception&) {
        return FolderKind::Other;
    }
    for (const KindKey& entry : kKindKeys) {
        try {
            const auto resolved = folderOfKey(entry.key);
            if (resolved && resolved->EntryID() == id) {
                return entry.kind;
            }
        } catch (const std::exception&) {
        }
    }
    return FolderKind::Other;
}

std::string_view folderKeyOf(FolderKind kind) {
    for (const KindKey& entry : kKindKeys) {
        if (entry.kind == kind) {
            return entry.key;
        }
    }
    return {};
}

std::string newItemClassOf(FolderKind kind) {
    switch (kind) {
        case FolderKind::TimeEntries:
            return std::string(host::kTimeEntryClass);
        case FolderKind::Expenses:
            return std::string(host::kExpenseClass);
        case FolderKind::Activities:
            return std::string(host::kActivityClass);
        case FolderKind::Employees:
            return std::string(host::kEmployeeClass);
        case FolderKind::ExpenseTypes:
            return std::string(host::kExpenseTypeClass);
        case FolderKind::ExpenseTypesData:
            return std::string(host::kExpenseTypesDataClass);
        case FolderKind::Projects:
            return std::string(host::kProjectClass);
        case FolderKind::Rates:
            return std::string(host::kRateClass);
        case FolderKind::RatesData:
            return std::string(host::kRatesDataClass);
        case FolderKind::Other:
            break;
    }
    return "IPM.Activity";
}

bool isReferenceKind(FolderKind kind) {
    return kind == FolderKind::Activities || kind == FolderKind::Employees ||
           kind == FolderKind::ExpenseTypes || kind == FolderKind::Projects || kind == FolderKind::Rates;
}

std::vector<ListColumn> columnsOf(FolderKind kind) {
    switch (kind) {
        case FolderKind::TimeEntries:
            return {column("Date", ColumnValue::StartDate),
                    column("Start", ColumnValue::StartTime),
                    column("Duration", ColumnValue::Duration),
                    column("Project", ColumnValue::Reference, "Project", "Projects"),
                    column("Activity", ColumnValue::Reference, "Activity", "Activities"),
                    column("Employee", ColumnValue::Reference, "Employee", "Employees"),
                    column("Billable", ColumnValue::YesNo, "Billable"),
                    column("Purpose", ColumnValue::Text, "Purpose")};
        case FolderKind::Expenses:
            return {column("Date", ColumnValue::StartDate),
                    column("Project", ColumnValue::Reference, "Project", "Projects"),
                    column("Employee", ColumnValue::Reference, "Employee", "Employees"),
                    column("Total", ColumnValue::ExpenseTotal),
                    column("Purpose", ColumnValue::ExpensePurpose)};
        case FolderKind::Projects: {
            auto columns = referenceColumns("Project", "Projects", true);
            columns.push_back(column("Rate", ColumnValue::Text, "Rate"));
            return columns;
        }
        case FolderKind::Activities:
            return referenceColumns("Activity", "Activities", true);
        case FolderKind::Employees:
            return referenceColumns("Employee", "Employees", true);
        case FolderKind::ExpenseTypes:
            return referenceColumns("Expense Type", "ExpenseTypes", true);
        case FolderKind::Rates:
            return referenceColumns("Rate", "Rates", false);
        case FolderKind::RatesData:
            return {column("Begin", ColumnValue::Date, "Begin"), column("Rate", ColumnValue::Text, "Rate"),
                    column("Activity", ColumnValue::Reference, "Activity", "Activities"),
                    column("Employee", ColumnValue::Reference, "Employee", "Employees"),
                    column("Amount", ColumnValue::Number, "Amount")};
        case FolderKind::ExpenseTypesData:
            return {column("Begin", ColumnValue::Date, "Begin"),
                    column("Expense Type", ColumnValue::Reference, "ExpenseType", "ExpenseTypes"),
                    column("Project", ColumnValue::Reference, "Project", "Projects"),
                    column("Employee", ColumnValue::Reference, "Employee", "Employees"),
                    column("Amount", ColumnValue::Number, "Amount")};
        case FolderKind::Other:
            break;
    }
    return {column("Subject", ColumnValue::Name), column("Date", ColumnValue::StartDate),
            column("Form", ColumnValue::FormName)};
}

std::string sortFieldOf(const ListColumn& column, bool nameFirst) {
    switch (column.value) {
        case ColumnValue::StartDate:
        case ColumnValue::StartTime:
            return "[Start]";
        case ColumnValue::Duration:
            return "[Duration]";
        case ColumnValue::Code:
            return "[Mileage]";
        case ColumnValue::Name:
            return "[Subject]";
        case ColumnValue::Status:
            return "[Role]";
        case ColumnValue::CodeAndName:
            return nameFirst ? "[Subject]" : "[Mileage]";
        case ColumnValue::FormName:
            return "[MessageClass]";
        case ColumnValue::Text:
        case ColumnValue::Reference:
        case ColumnValue::YesNo:
        case ColumnValue::Date:
        case ColumnValue::Number:
            return "[" + column.field + "]";
        case ColumnValue::ExpenseTotal:
        case ColumnValue::ExpensePurpose:
            break;
    }
    return {};
}

std::string namingSettingOf(std::string_view referenceKey) {
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"Projects", "Folder_Project"},    {"Employees", "Folder_Employee"},
        {"Activities", "Folder_Activity"}, {"ExpenseTypes", "Folder_ExpenseType"},
        {"Rates", "Folder_Rate"},
    };
    for (const auto& [key, setting] : kNames) {
        if (key == referenceKey) {
            return std::string(setting);
        }
    }
    return {};
}

std::string codeAndName(std::string_view code, std::string_view name, bool nameFirst) {
    if (name.empty()) {
        return std::string(code);
    }
    if (code.empty()) {
        return std::string(name);
    }
    return nameFirst ? std::string(name) + " (" + std::string(code) + ")"
                     : std::string(code) + " (" + std::string(name) + ")";
}

}  // namespace horalux::desktop
