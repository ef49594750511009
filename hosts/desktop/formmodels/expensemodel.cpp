// The expense form over the expense record; a line's amount is looked up through the add-in's GetAmount.
#include "hosts/desktop/formmodels/expensemodel.h"

#include "hosts/desktop/formmodels/fieldtext.h"
#include "hosts/desktop/formmodels/timeentrymodel.h"

#include "base/numbers.h"

namespace horalux::desktop {
namespace {

// The line number a field id ends with, or -1.
int lineOf(const std::string& id, std::string_view name) {
    if (id.size() != name.size() + 1 || id.compare(0, name.size(), name) != 0) {
        return -1;
    }
    const char digit = id.back();
    return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

}  // namespace

std::string ExpenseModel::lineField(std::string_view name, int line) {
    return items::lineFieldName(name, line);
}

// Header fields are added first, then each line's fields with the line number appended to their
// ids by FieldSpec::of. After that, each reference list is loaded once.
ExpenseModel::ExpenseModel(std::shared_ptr<host::Item> item, FormEnvironment environment)
    : FormModel(std::move(item), std::move(environment), "Expense") {
    for (const items::FieldDef& field : items::kindDef(items::ItemKind::Expense).fields) {
        addField(FieldSpec::of(field));
    }
    for (int n = 0; n < kLines; ++n) {
        for (const items::FieldDef& field : items::expenseLineFields()) {
            FieldSpec spec = FieldSpec::of(field, n);
            if (field.input == items::FieldInput::Reference) {
                // Read aloud among ten alike lines, the type says which line it belongs to.
                spec.toolTip += " of line " + std::to_string(n + 1);
            }
            addField(std::move(spec));
        }
    }
    loadFieldReferences();
    items::ExpenseRecord stored = items::ExpenseRecord::read(*this->item());
    if (isNew()) {
        // Whether the first line was used is noted before the defaults are applied. If only a
        // default type made it used, its amount is looked up here, because load uses initText,
        // which fires no textChanged.
        const bool firstLineUsed = stored.lines[0].used();
        stored.applyDefaults(newItemDefaults());
        load(stored);
        if (!firstLineUsed && stored.lines[0].used()) {
            fillAmount(0, true);
        }
    } else {
        load(stored);
    }
    markLoaded();
}

void ExpenseModel::loadItem() {
    // Clearing the lookup state keeps earlier lookups from letting fillAmount overwrite amounts
    // that were just loaded from the item.
    m_lookedUp = {};
    m_unitAmount = {};
    load(items::ExpenseRecord::read(*item()));
}

void ExpenseModel::load(const items::ExpenseRecord& record) {
    initText("Date", dateText(record.day));
    initText("Project", record.project);
    initText("Employee", record.employee);
    for (int n = 0; n < kLines; ++n) {
        const items::ExpenseLine& line = record.lines[static_cast<std::size_t>(n)];
        initText(lineField("ExpenseType", n), line.expenseType);
        initText(lineField("Count", n), numberText(line.count));
        initText(lineField("Amount", n), numberText(line.amount));
        initText(lineField("Billable", n), std::string(line.billable ? kYes : kNo));
        initText(lineField("BillPurpose", n), line.billPurpose);
    }
}

void ExpenseModel::textChanged(const std::string& id) {
    // A newly chosen type sets an empty count to "1" before its amount is looked up. A count of
    // "1" multiplies the unit amount by one.
    if (const int n = lineOf(id, "ExpenseType"); n >= 0) {
        if (!text(id).empty() && trimmed(text(lineField("Count", n))).empty()) {
            putText(lineField("Count", n), "1");
        }
        fillAmount(n, true);
    } else if (const int typed = lineOf(id, "Amount"); typed >= 0) {
        // The user's own amount ends the line's lookup state, so later count or header changes
        // leave that amount alone.
        m_lookedUp[static_cast<std::size_t>(typed)] = false;
        m_unitAmount[static_cast<std::size_t>(typed)].reset();
    } else if (const int counted = lineOf(id, "Count"); counted >= 0) {
        proposeAmount(counted);
    } else if (id == "Date" || id == "Project" || id == "Employee") {
        for (int line = 0; line < kLines; ++line) {
            fillAmount(line, false);
        }
    }
}

void ExpenseModel::fillAmount(int line, bool typeChanged) {
    const std::string amountId = lineField("Amount", line);
    bool& lookedUp = m_lookedUp[static_cast<std::size_t>(line)];
    const std::string type = text(lineField("ExpenseType", line));
    // The amount is kept when the type did not change, the amount was not looked up and the user
    // has typed one.
    if (!typeChanged && !lookedUp && !trimmed(text(amountId)).empty()) {
        return;
    }
    const auto day = dateOf("Date");
    // With no type or no readable day, only an amount that came from a lookup is cleared.
    if (type.empty() || !day) {
        if (lookedUp) {
            putText(amountId, "");
        }
        return;
    }
    double amount = 0.0;
    try {
        amount = addIn().getAmount(*day, type, text("Project"), text("Employee"));
    } catch (const std::exception& e) {
        addNotice("The amount of line " + std::to_string(line + 1) + " could not be looked up: " + e.what());
        return;
    }
    std::optional<double>& unit = m_unitAmount[static_cast<std::size_t>(line)];
    // Only a positive amount counts as a unit amount. Zero or less falls through to the branch
    // below.
    if (amount > 0.0) {
        unit = amount;
        lookedUp = true;
        proposeAmount(line);
    } else if (lookedUp || trimmed(text(amountId)).empty()) {
        // No amount in force: the user types one, and is told why none was proposed.
        unit.reset();
        putText(amountId, "");
        lookedUp = true;
        // Only for a type of the list: a type being typed letter by letter is no type yet.
        const FieldSpec* field = spec(lineField("ExpenseType", line));
        // Checking the reference list stops the notice from appearing for every partly typed type.
        if (field != nullptr && references(field->folderKey).contains(type)) {
            addNotice("No amount of " + type + " is in force on " + text("Date") +
                      "; type the amount of line " + std::to_string(line + 1) + ".");
        }
    }
}

void ExpenseModel::proposeAmount(int line) {
    const auto index = static_cast<std::size_t>(line);
    if (!m_lookedUp[index] || !m_unitAmount[index]) {
        return;
    }
    // An empty count is one of the unit; a count that cannot be read, or is below zero, leaves the amount
    // until it can be read, so the line shows the count's own error and no made-up negative amount.
    const std::string count = trimmed(text(lineField("Count", line)));
    // For example, a unit of 12.5 with count "3" proposes 37.5, and an empty count proposes 12.5.
    // The product is rounded to cents before it is formatted.
    const std::optional<double> times =
        count.empty() ? std::optional<double>(1.0) : numberOf(lineField("Count", line));
    if (!times || *times < 0) {
        return;
    }
    putText(lineField("Amount", line),
            formatFieldNumber(base::roundToCents(*m_unitAmount[index] * *times), regional()));
}

std::optional<double> ExpenseModel::lineTotal(int line) const {
    // An empty amount gives none, and so does an unreadable one through numberOf.
    if (trimmed(text(lineField("Amount", line))).empty()) {
        return std::nullopt;
    }
    return numberOf(lineField("Amount", line));
}

double ExpenseModel::total() const {
    double sum = 0.0;
    for (int line = 0; line < kLines; ++line) {
        // Lines without a readable amount add nothing. Rounding happens once on the sum, not line
        // by line.
        sum += lineTotal(line).value_or(0.0);
    }
    return base::roundToCents(sum);
}

std::optional<double> ExpenseModel::unitAmount(int line) const {
    const auto index = static_cast<std::size_t>(line);
    // This gives none unless the line's amount still comes from a lookup.
    return m_lookedUp[index] ? m_unitAmount[index] : std::nullopt;
}

items::ExpenseRecord ExpenseModel::record(FieldErrors& readErrors) const {
    items::ExpenseRecord record;
    record.day = readDate(readErrors, "Date");
    record.project = text("Project");
    record.employee = text("Employee");
    for (int n = 0; n < kLines; ++n) {
        items::ExpenseLine& line = record.lines[static_cast<std::size_t>(n)];
        // Only the expense type is trimmed. Count and amount errors get their line from readNumber
        // through the field's line.
        line.expenseType = trimmed(text(lineField("ExpenseType", n)));
        line.count = readNumber(readErrors, lineField("Count", n));
        line.amount = readNumber(readErrors, lineField("Amount", n));
        line.billable = flag(lineField("Billable", n));
        line.billPurpose = text(lineField("BillPurpose", n));
    }
    return record;
}

FieldErrors ExpenseModel::check() const {
    FieldErrors errors;
    const items::ExpenseRecord expense = record(errors);
    return merged(std::move(errors), expense.validate(knownCodes()));
}

void ExpenseModel::write(host::Item& target) const {
    FieldErrors none;
    record(none).write(target);
}

std::string ExpenseModel::subject() const {
    if (const std::string stored = item()->Subject(); !stored.empty()) {
        return stored;
    }
    for (int n = 0; n < kLines; ++n) {
        // The first line of the first non-empty purpose names the item. Without one, the subject
        // falls back to date and project, trimmed so that a missing part leaves no stray space.
        if (const std::string purpose = firstLine(text(lineField("BillPurpose", n))); !purpose.empty()) {
            return purpose;
        }
    }
    return trimmed(text("Date") + " " + text("Project"));
}

}  // namespace horalux::desktop
