// horalux list FOLDERKEY [--from DATE --to DATE]: the items of a folder, one per line, tab-separated.
// Entries by start, dated amounts by "Begin", reference lists by code, as the forms' lists show them;
// tabs, line breaks and backslashes inside values are escaped.
#include "addin/core/folderresolution.h"
#include "addin/host/itemclasses.h"
#include "addin/host/itemfields.h"
#include "base/isodate.h"
#include "cli/commands/storesession.h"

#include <iostream>
#include <memory>

namespace horalux::cli {
namespace {

std::string text(host::Item& item, std::string_view name) {
    const auto property = item.UserProperties()->Find(name);
    if (!property) {
        return "";
    }
    const auto value = property->Value();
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

double number(host::Item& item, std::string_view name) {
    const auto property = item.UserProperties()->Find(name);
    const auto value = property ? property->Value() : host::PropertyValue{};
    const auto* n = std::get_if<double>(&value);
    return n != nullptr ? *n : 0.0;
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

void printItem(std::string_view key, host::Item& item) {
    std::string line;
    bool first = true;
    const auto add = [&line, &first](const std::string& field) {
        line += (first ? "" : "\t") + escapedField(field);
        first = false;
    };
    const auto start = item.Start();
    if (key == "TimeEntries") {
        add(start ? base::formatIsoDate(*start) : "");
        add(start ? clockTime(*start) : "");
        add(std::to_string(item.Duration()));
        for (const char* field : {"Project", "Activity", "Employee", "Billable", "Purpose"}) {
            add(text(item, field));
        }
    } else if (key == "Expenses") {
        add(start ? base::formatIsoDate(*start) : "");
        add(text(item, "Project"));
        add(text(item, "Employee"));
        for (int n = 0; n < host::kExpenseLines; ++n) {
            const host::ExpenseLineFields fields = host::expenseLineFields(n);
            if (number(item, fields.amount) > 0 || number(item, fields.count) > 0) {
                add(text(item, fields.expenseType) + ":" + plainNumber(number(item, fields.amount)) + ":" +
                    plainNumber(number(item, fields.count)) + ":" + text(item, fields.billable) + ":" +
                    text(item, fields.billPurpose));
            }
        }
    } else if (key == "RatesData" || key == "ExpenseTypesData") {
        const bool rate = key == "RatesData";
        add(text(item, "Begin"));
        add(text(item, rate ? "Rate" : "ExpenseType"));
        add(text(item, rate ? "Activity" : "Project"));
        add(text(item, "Employee"));
        add(text(item, "Amount"));
    } else {
        add(item.Mileage());
        add(item.Subject());
        if (key != "Rates") {
            add(item.Role());
        }
        if (key == "Projects") {
            add(text(item, "Rate"));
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
    if (!core::folderKeyInfo(o.key)) {
        throw CommandError("\"" + o.key +
                               "\" is not a folder key (TimeEntries, Expenses, Activities, Employees, "
                               "ExpenseTypes, ExpenseTypesData, Projects, Rates, RatesData)",
                           2);
    }
    const bool entries = o.key == "TimeEntries" || o.key == "Expenses";
    const bool dated = o.key == "RatesData" || o.key == "ExpenseTypesData";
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
        printItem(o.key, *items->Item(i));
    }
}

}  // namespace

void registerListCommand(CLI::App& app) {
    auto o = std::make_shared<ListOptions>();
    CLI::App* command =
        app.add_subcommand("list", "Print the items of a folder key, one per line, tab-separated");
    command->add_option("FOLDERKEY", o->key, "TimeEntries, Expenses, Projects, RatesData, ...")->required();
    command->add_option("--from", o->from, "First day (YYYY-MM-DD) of entries or amounts");
    command->add_option("--to", o->to, "Last day (YYYY-MM-DD) of entries or amounts");
    command->callback([o] { list(*o); });
}

}  // namespace horalux::cli
