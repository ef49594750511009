// horalux list FOLDERKEY [--from DATE --to DATE]: the items of a folder, one per line, tab-separated.
// Entries by start, dated amounts by "Begin", reference lists by code, as the forms' lists show them;
// tabs, line breaks and backslashes inside values are escaped.
#include "addin/items/itemschema.h"
#include "addin/items/itemvalue.h"
#include "base/clocktime.h"
#include "base/isodate.h"
#include "cli/commands/storesession.h"

#include <iostream>
#include <memory>
#include <vector>

namespace horalux::cli {
namespace {

host::PropertyValue userValue(host::Item& item, std::string_view name) {
    const auto property = item.UserProperties()->Find(name);
    return property ? property->Value() : host::PropertyValue{};
}

// A user field in the machine format scripts read: numbers plain ("%.15g"), yes/no as 1 or 0, dates as
// YYYY-MM-DD. A number field holding text prints the number that text reads as, or nothing.
std::string fieldText(const host::PropertyValue& value, items::FieldStorage storage,
                      const base::RegionalSettings& regional) {
    if (storage == items::FieldStorage::UserNumber) {
        const auto number = items::numberOf(value, regional);
        return number ? plainNumber(*number) : std::string();
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return *s;
    }
    if (const auto* n = std::get_if<double>(&value)) {
        return plainNumber(*n);
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? "1" : "0";
    }
    if (const auto* d = std::get_if<base::DateTime>(&value)) {
        return base::formatIsoDate(*d);
    }
    return "";
}

// A value with its tabs, line breaks and backslashes written as \t, \n, \r and \\, so that every item
// stays one line of tab-separated fields whatever was typed into it.
std::string escapedField(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        switch (c) {
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// One field of an item as its column: built-in fields from the item, user fields by fieldText.
std::string columnText(host::Item& item, const items::FieldDef& field,
                       const base::RegionalSettings& regional) {
    switch (field.storage) {
        case items::FieldStorage::Start: {
            const auto start = item.Start();
            if (!start) {
                return "";
            }
            return field.input == items::FieldInput::StartTime ? base::formatClockTime(*start)
                                                               : base::formatIsoDate(*start);
        }
        case items::FieldStorage::Duration:
            return std::to_string(item.Duration());
        case items::FieldStorage::Code:
            return item.Mileage();
        case items::FieldStorage::Name:
            return item.Subject();
        case items::FieldStorage::Status:
            return item.Role();
        case items::FieldStorage::UserText:
        case items::FieldStorage::UserNumber:
        case items::FieldStorage::UserYesNo:
        case items::FieldStorage::UserDate:
            break;
    }
    return fieldText(userValue(item, field.name), field.storage, regional);
}

// The columns of a kind: its fields in schema order, but dated amounts lead with the day they apply from
// and end with the amount, as scripts reading this output expect.
std::vector<const items::FieldDef*> columnsOf(items::ItemKind kind) {
    std::vector<const items::FieldDef*> columns;
    if (kind == items::ItemKind::RatesData || kind == items::ItemKind::ExpenseTypesData) {
        const bool rate = kind == items::ItemKind::RatesData;
        for (const std::string_view name :
             {std::string_view("Begin"), std::string_view(rate ? "Rate" : "ExpenseType"),
              std::string_view(rate ? "Activity" : "Project"), std::string_view("Employee"),
              std::string_view("Amount")}) {
            columns.push_back(items::findField(kind, name));
        }
        return columns;
    }
    for (const items::FieldDef& field : items::kindDef(kind).fields) {
        columns.push_back(&field);
    }
    return columns;
}

void printItem(items::ItemKind kind, host::Item& item, const base::RegionalSettings& regional) {
    std::string line;
    bool first = true;
    const auto add = [&line, &first](const std::string& field) {
        line += (first ? "" : "\t") + escapedField(field);
        first = false;
    };
    for (const items::FieldDef* field : columnsOf(kind)) {
        add(columnText(item, *field, regional));
    }
    if (kind == items::ItemKind::Expense) {
        // Each used line as TYPE:AMOUNT:COUNT:BILLABLE:PURPOSE, the order `add expense --line` takes.
        const auto valueOf = [&item](const std::string& name) { return userValue(item, name); };
        for (const items::ExpenseLineNumbers& used : items::usedExpenseLines(valueOf, regional)) {
            const auto text = [&](std::string_view name, items::FieldStorage storage) {
                return fieldText(valueOf(items::lineFieldName(name, used.line)), storage, regional);
            };
            add(text("ExpenseType", items::FieldStorage::UserText) + ":" + plainNumber(used.amount) + ":" +
                plainNumber(used.count) + ":" + text("Billable", items::FieldStorage::UserYesNo) + ":" +
                text("BillPurpose", items::FieldStorage::UserText));
        }
    }
    std::cout << line << '\n';
}

struct ListOptions {
    std::string key;
    std::string from;
    std::string to;
};

void list(const ListOptions& o) {
    const std::optional<items::ItemKind> kind = items::kindOfFolderKey(o.key);
    if (!kind) {
        throw CommandError("\"" + o.key + "\" is not a folder key (" + items::folderKeyList() + ")", 2);
    }
    const bool entries = *kind == items::ItemKind::TimeEntry || *kind == items::ItemKind::Expense;
    const bool dated = *kind == items::ItemKind::RatesData || *kind == items::ItemKind::ExpenseTypesData;
    const bool period = !o.from.empty() || !o.to.empty();
    if (period && !entries && !dated) {
        throw CommandError("--from and --to apply to entries and dated amounts only", 2);
    }
    std::optional<base::DateTime> from, to;
    if (!o.from.empty()) {
        from = parseCliDate(o.from, "--from");
    }
    if (!o.to.empty()) {
        to = parseCliDate(o.to, "--to") + std::chrono::days{1};
    }
    StoreSession session;
    std::shared_ptr<host::Items> items = session.folder(o.key)->Items();
    const std::string field = entries ? "[Start]" : "[Begin]";
    items->Sort(entries ? "[Start]" : (dated ? "[Begin]" : "[Mileage]"), false);
    std::string filter;
    if (from) {
        filter = field + " >= " + base::filterQuoted(base::formatShortDate(*from, session.regional()));
    }
    if (to) {
        filter += (filter.empty() ? "" : " and ") + field + " < " +
                  base::filterQuoted(base::formatShortDate(*to, session.regional()));
    }
    if (!filter.empty()) {
        items = items->Restrict(filter);
    }
    for (std::int32_t i = 1; i <= items->Count(); ++i) {
        printItem(*kind, *items->Item(i), session.regional());
    }
}

}  // namespace

void registerListCommand(CLI::App& app) {
    auto o = std::make_shared<ListOptions>();
    CLI::App* command =
        app.add_subcommand("list", "Print the items of a folder key, one per line, tab-separated");
    command->add_option("FOLDERKEY", o->key, items::folderKeyList())->required();
    command->add_option("--from", o->from, "First day (YYYY-MM-DD) of entries or amounts");
    command->add_option("--to", o->to, "Last day (YYYY-MM-DD) of entries or amounts");
    command->callback([o] { list(*o); });
}

}  // namespace horalux::cli
