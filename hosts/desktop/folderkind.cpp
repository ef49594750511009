// Folder kinds and their list columns. The columns are the list's own choice (titles, order, which
// reference shows as "Code (Name)"); the fields they read and the kinds those fields point to come from the
// item schema.
#include "hosts/desktop/folderkind.h"

#include "addin/core/folderresolution.h"

#include <utility>

namespace horalux::desktop {
namespace {

using items::ItemKind;

// The column has no user field and no reference kind, so its value comes from an item's built-in
// properties.
ListColumn column(std::string title, ColumnValue value) {
    return ListColumn{std::move(title), value, {}, std::nullopt};
}

// A column of a user field of `kind`; a Reference column shows the codes of the kind the field points to.
ListColumn fieldColumn(ItemKind kind, std::string title, ColumnValue value, std::string_view field) {
    // A field the schema does not know gives a null def. The field name is still kept for reading
    // and sorting, but no reference kind is set. Only Reference columns carry a kind, so Text,
    // YesNo, Date and Number columns leave it empty.
    const items::FieldDef* def = items::findField(kind, field);
    return ListColumn{std::move(title), value, std::string(field),
                      value == ColumnValue::Reference && def != nullptr ? def->reference : std::nullopt};
}

// The first column shows the item itself as CodeAndName, titled with the kind's singular name and
// pointing at its own kind. Code and Name follow. Status comes only for kinds with hasStatus, so
// the list has three or four columns.
std::vector<ListColumn> referenceColumns(ItemKind kind) {
    const items::KindDef& def = items::kindDef(kind);
    std::vector<ListColumn> columns = {
        ListColumn{std::string(def.singular), ColumnValue::CodeAndName, {}, kind},
        column("Code", ColumnValue::Code), column("Name", ColumnValue::Name)};
    if (def.hasStatus) {
        columns.push_back(column("Status", ColumnValue::Status));
    }
    return columns;
}

// Dated amounts: the day they apply from, what they price, the field that narrows them, whom, and how much.
std::vector<ListColumn> datedAmountColumns(ItemKind kind, ListColumn priced, std::string_view narrowing) {
    // There are always five columns. The narrowing column's title is its field name, and the
    // priced column is whatever the caller built, with its own title.
    return {fieldColumn(kind, "Begin", ColumnValue::Date, "Begin"), std::move(priced),
            fieldColumn(kind, std::string(narrowing), ColumnValue::Reference, narrowing),
            fieldColumn(kind, "Employee", ColumnValue::Reference, "Employee"),
            fieldColumn(kind, "Amount", ColumnValue::Number, "Amount")};
}

}  // namespace

// Any std::exception from the add-in's resolution becomes nullptr, so callers can test for null
// instead of catching.
std::shared_ptr<host::MAPIFolder> resolveFolderOfKind(ItemKind kind) {
    try {
        return core::GetFolder(kind);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The folder's id is read once; if that fails, the answer is no kind. Then each kind's folder is
// resolved in allKinds order, and the first whose entry id equals this one wins. A kind that
// resolves to null or throws is skipped. Every call resolves the kinds afresh, one by one, until
// one matches.
FolderKind folderKindOf(const host::MAPIFolder& folder, const FolderOfKind& folderOfKind) {
    std::string id;
    try {
        id = folder.EntryID();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    for (const items::KindDef& def : items::allKinds()) {
        try {
            const auto resolved = folderOfKind(def.kind);
            if (resolved && resolved->EntryID() == id) {
                return def.kind;
            }
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

std::string newItemClassOf(FolderKind kind) {
    return kind ? std::string(items::kindDef(*kind).messageClass) : std::string("IPM.Activity");
}

bool isReferenceKind(FolderKind kind) {
    return kind && items::kindDef(*kind).isReference;
}

std::vector<ListColumn> columnsOf(FolderKind kind) {
    if (!kind) {
        // These are the columns for a folder that no kind resolves to.
        return {column("Subject", ColumnValue::Name), column("Date", ColumnValue::StartDate),
                column("Form", ColumnValue::FormName)};
    }
    const ItemKind k = *kind;
    // Each ItemKind has its own case, so the empty return after the switch is reached only for a
    // value outside the enum.
    switch (k) {
        case ItemKind::TimeEntry:
            return {column("Date", ColumnValue::StartDate),
                    column("Start", ColumnValue::StartTime),
                    column("Duration", ColumnValue::Duration),
                    fieldColumn(k, "Project", ColumnValue::Reference, "Project"),
                    fieldColumn(k, "Activity", ColumnValue::Reference, "Activity"),
                    fieldColumn(k, "Employee", ColumnValue::Reference, "Employee"),
                    fieldColumn(k, "Billable", ColumnValue::YesNo, "Billable"),
                    fieldColumn(k, "Purpose", ColumnValue::Text, "Purpose")};
        case ItemKind::Expense:
            return {column("Date", ColumnValue::StartDate),
                    fieldColumn(k, "Project", ColumnValue::Reference, "Project"),
                    fieldColumn(k, "Employee", ColumnValue::Reference, "Employee"),
                    column("Total", ColumnValue::ExpenseTotal),
                    column("Purpose", ColumnValue::ExpensePurpose)};
        // Projects add a plain-text Rate column after the reference columns.
        case ItemKind::Project: {
            auto columns = referenceColumns(k);
            columns.push_back(fieldColumn(k, "Rate", ColumnValue::Text, "Rate"));
            return columns;
        }
        case ItemKind::Activity:
        case ItemKind::Employee:
        case ItemKind::ExpenseType:
        case ItemKind::Rate:
            return referenceColumns(k);
        case ItemKind::RatesData:
            // Rates price a Rate text field narrowed by Activity. Expense type amounts price an
            // ExpenseType reference, titled "Expense Type", narrowed by Project.
            return datedAmountColumns(k, fieldColumn(k, "Rate", ColumnValue::Text, "Rate"), "Activity");
        case ItemKind::ExpenseTypesData:
            return datedAmountColumns(
                k, fieldColumn(k, "Expense Type", ColumnValue::Reference, "ExpenseType"), "Project");
    }
    return {};
}

// StartDate and StartTime both sort on [Start], so the two columns order alike. Code, Name and
// Status sort on the built-in fields they show. A user-field column brackets its field name, so
// Purpose sorts by "[Purpose]".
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
            // The sort follows whichever part is shown first.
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
            // Totals and purposes are built from expense lines, so there is no single store field
            // to sort by, and the empty result is returned.
            break;
    }
    return {};
}

}  // namespace horalux::desktop
