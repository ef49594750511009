// What a folder of the store holds (time entries, a reference list, dated amounts...), found through the
// folder resolution of each item kind, and the columns the explorer's item list shows for each kind.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/items/itemschema.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::desktop {

// The kind of items a folder holds; none for a folder no kind's folder resolves to.
using FolderKind = std::optional<items::ItemKind>;

// The folder of an item kind, or none when it cannot be resolved.
using FolderOfKind = std::function<std::shared_ptr<host::MAPIFolder>(items::ItemKind kind)>;

// The folder resolution of the add-in (the user's "Path_" settings or the default paths); never throws.
std::shared_ptr<host::MAPIFolder> resolveFolderOfKind(items::ItemKind kind);

// The kind whose folder resolves to this folder; none when none does.
FolderKind folderKindOf(const host::MAPIFolder& folder, const FolderOfKind& folderOfKind);

// The message class of a new item in a folder of this kind ("IPM.Activity" for other folders).
std::string newItemClassOf(FolderKind kind);

bool isReferenceKind(FolderKind kind);

// What a list column shows of an item.
enum class ColumnValue {
    StartDate,       // `Start`, as a short date
    StartTime,       // `Start`, hours and minutes
    Duration,        // `Duration` in words ("1.5 hours")
    Text,            // a user text field
    Reference,       // a user text field holding a code of `reference`: "Code (Name)" or "Name (Code)"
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
    std::string field;                         // user field name, where the value reads one
    std::optional<items::ItemKind> reference;  // the kind of the codes, for Reference and CodeAndName
};

std::vector<ListColumn> columnsOf(FolderKind kind);

// The bracketed field the store sorts a column by; empty for columns computed from several fields.
// `nameFirst`: CodeAndName shows the name first, so it sorts by name.
std::string sortFieldOf(const ListColumn& column, bool nameFirst);

}  // namespace horalux::desktop
