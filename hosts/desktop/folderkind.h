// What a folder of the store holds (time entries, a reference list, dated amounts...), found through the
// folder keys, and the columns the explorer's item list shows for each kind.
#pragma once

#include "addin/host/objectmodel.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::desktop {

enum class FolderKind {
    Other,
    TimeEntries,
    Expenses,
    Activities,
    Employees,
    ExpenseTypes,
    ExpenseTypesData,
    Projects,
    Rates,
    RatesData
};

// The folder of a folder key, or none when it cannot be resolved.
using FolderOfKey = std::function<std::shared_ptr<host::MAPIFolder>(std::string_view key)>;

// The folder resolution of the add-in (the user's "Path_" settings or the default paths); never throws.
std::shared_ptr<host::MAPIFolder> resolveFolderKey(std::string_view key);

// The kind whose folder key resolves to this folder; Other when none does.
FolderKind folderKindOf(const host::MAPIFolder& folder, const FolderOfKey& folderOfKey);

std::string_view folderKeyOf(FolderKind kind);

// The message class of a new item in a folder of this kind ("IPM.Activity" for other folders).
std::string newItemClassOf(FolderKind kind);

bool isReferenceKind(FolderKind kind);

// What a list column shows of an item.
enum class ColumnValue {
    StartDate,       // `Start`, as a short date
    StartTime,       // `Start`, hours and minutes
    Duration,        // `Duration` in words ("1.5 hours")
    Text,            // a user text field
    Reference,       // a user text field holding a code of `referenceKey`: "Code (Name)" or "Name (Code)"
    YesNo,           // a user yes/no field
    Date,            // a user date field
    Number,          // a user number field
    ExpenseTotal,    // the sum of the used expense lines' amounts
    ExpensePurpose,  // the used expense lines' purposes
    Code,            // `Mileage`
    Name,            // `Subject`
    Status,          // `Role`
    CodeAndName,     // the reference item itself, as the "Folder_" setting of its kind says
    FormName,        // the last part of the message class
};

struct ListColumn {
    std::string title;
    ColumnValue value = ColumnValue::Text;
    std::string field;         // user field name, where the value reads one
    std::string referenceKey;  // folder key of the codes, for Reference and CodeAndName
};

std::vector<ListColumn> columnsOf(FolderKind kind);

// The bracketed field the store sorts a column by; empty for columns computed from several fields.
// `nameFirst`: CodeAndName shows the name first, so it sorts by name.
std::string sortFieldOf(const ListColumn& column, bool nameFirst);

// The "Folder_" setting that says how items of a reference folder key are named ("Folder_Project"); empty
// for other keys.
std::string namingSettingOf(std::string_view referenceKey);

// "Code (Name)", or "Name (Code)" when `nameFirst`; the code alone when the name is empty.
std::string codeAndName(std::string_view code, std::string_view name, bool nameFirst);

}  // namespace horalux::desktop
