// Expenses as the CLI writes them: Start (the day), Project, Employee and, per used line n, Amount n,
// Count n, Billable n, ExpenseType n and BillPurpose n. Lines left empty carry no fields.
#include "hosts/desktop/forms/expensemodel.h"

#include "addin/host/itemfields.h"
#include "hosts/desktop/forms/fieldtext.h"
#include "hosts/desktop/forms/timeentrymodel.h"

namespace horalux::desktop {
namespace {

// The five per-line field names; appending a line's digit gives the field id, and loading and
// removing walk this list for every line.
constexpr const char* kLineFields[] = {"ExpenseType", "Count", "Amount", "Billable", "BillPurpose"};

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
    // For example ("Count", 3) gives "Count3"; other methods reach the line fields by these ids.
    return std::string(name) + std::to_string(line);
}

ExpenseModel::ExpenseModel(std::shared_ptr<host::Item> item, FormEnvironment environment)
    : FormModel(std::move(item), std::move(environment), "Expense") {
    addField({"Date", "&Date:", FieldKind::Date, "txtDate", "", "The day of the expense"});
    addField(
        {"Project", "&Project:", FieldKind::Reference, "cboProject", "Projects", "The project it is for"});
    addField({"Employee", "&Employee:", FieldKind::Reference, "cboEmployee", "Employees", "Who spent it"});
    // Every line gets all five fields whether or not it is used; unused lines are only dropped on
    // save.
    for (int n = 0; n < kLines; ++n) {
        const std::string d = std::to_string(n);
        const host::ExpenseLineFields line = host::expenseLineFields(n);
        addField({line.expenseType, "&Type", FieldKind::Reference, "cboExpenseType" + d, "ExpenseTypes",
                  "The expense type of line " + std::to_string(n + 1), n});
        addField({line.count, "&Count", FieldKind::Number, "txtCount" + d, "", "The quantity", n});
        addField({line.amount, "A&mount", FieldKind::Number, "txtAmount" + d, "", "The money amount", n});
        addField({line.billable, "&Billable", FieldKind::Flag, "chkBillable" + d, "",
                  "Billable to the customer", n});
        addField(
            {line.billPurpose, "Pu&rpose", FieldKind::Text, "txtBillPurpose" + d, "", "What it was for", n});
    }
    for (const char* key : {"Projects", "Employees", "ExpenseTypes"}) {
        loadReferences(key);
    }
    // Both paths fill texts through initText, and markLoaded comes after them.
    if (isNew()) {
        loadDefaults();
    } else {
        loadExisting();
    }
    markLoaded();
}

void ExpenseModel::loadExisting() {
    // The day comes from the item's Start rather than from a user field; with no Start the Date
    // text stays empty here.
    if (const auto start = item()->Start()) {
        initText("Date", formatFieldDate(*start, regional()));
    }
    initText("Project", userFieldText("Project"));
    initText("Employee", userFieldText("Employee"));
    for (int n = 0; n < kLines; ++n) {
        for (const char* name : kLineFields) {
            const std::string id = lineField(name, n);
            // Only fields the item carries are read, so a line saved unused keeps its blank
            // defaults; a stored flag other than kYes is read as kNo.
            if (hasUserField(id)) {
                const std::string value = userFieldText(id);
                initText(id, spec(id)->kind == FieldKind::Flag && value != kYes ? std::string(kNo) : value);
            }
        }
    }
}

void ExpenseModel::loadDefaults() {
    // Existing values are read first, so anything a new item already carries wins over the
    // defaults below.
    loadExisting();
    if (!item()->Start()) {
        initText("Date", formatFieldDate(nowOf(environment()), regional()));
    }
    for (const char* name : {"Project", "Employee"}) {
        // The defaults come from add-in properties named "Default_Project" and "Default_Employee",
        // applied only when the item has no such field.
        if (!hasUserField(name)) {
            initText(name, addIn().getProperty(std::string("Default_") + name));
        }
    }
    const std::string type = addIn().getProperty("Default_ExpenseType");
    if (!type.empty() && !lineUsed(0)) {
        initText("ExpenseType0", type);
        initText("Count0", "1");
        fillAmount(0, true);
    }
}

bool ExpenseModel::lineUsed(int line) const {
    // A blank value or one that reads as zero does not make a line used; unreadable text such as
    // "abc" does, so its check can report it.
    const auto nonZero = [this](const std::string& id) {
        const std::string value = trimmed(text(id));
        const auto number = numberOf(id);
        return !value.empty() && (!number || *number != 0.0);
    };
    // Example: a line with only Count "0" is unused and gets no fields on save, while a ticked
    // Billable alone makes it used.
    return !trimmed(text(lineField("ExpenseType", line))).empty() ||
           !trimmed(text(lineField("BillPurpose", line))).empty() || flag(lineField("Billable", line)) ||
           nonZero(lineField("Count", line)) || nonZero(lineField("Amount", line));
}

void ExpenseModel::textChanged(const std::string& id) {
    if (const int n = lineOf(id, "ExpenseType"); n >= 0) {
        // Choosing a type fills a blank count with 1, then always looks the amount up again.
        if (!text(id).empty() && trimmed(text(lineField("Count", n))).empty()) {
            putText(lineField("Count", n), "1");
        }
        fillAmount(n, true);
    } else if (const int typed = lineOf(id, "Amount"); typed >= 0) {
        // A typed amount is the user's own, so later date, project or employee changes leave it
        // alone.
        m_lookedUp[static_cast<std::size_t>(typed)] = false;
    } else if (id == "Date" || id == "Project" || id == "Employee") {
        // The date, project and employee all feed the amount lookup, so each line is looked up
        // again, though without forcing.
        for (int line = 0; line < kLines; ++line) {
            fillAmount(line, false);
        }
    }
}

void ExpenseModel::fillAmount(int line, bool typeChanged) {
    const std::string amountId = lineField("Amount", line);
    bool& lookedUp = m_lookedUp[static_cast<std::size_t>(line)];
    const std::string type = text(lineField("ExpenseType", line));
    // Unforced, a non-blank amount the user typed is kept: typing 80 on a line and then changing
    // the project leaves 80 in place.
    if (!typeChanged && !lookedUp && !trimmed(text(amountId)).empty()) {
        return;
    }
    const auto day = dateOf("Date");
    // Without a type or a readable day nothing can be looked up; only an amount that came from a
    // lookup is cleared.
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
        // A failed lookup leaves the amount and its looked-up state as they were and only adds a
        // notice.
        addNotice("The amount of line " + std::to_string(line + 1) + " could not be looked up: " + e.what());
        return;
    }
    // An amount of zero or less counts as none in force; a typed amount then survives unless the
    // field held a looked-up one or was blank.
    if (amount > 0.0) {
        putText(amountId, formatFieldNumber(amount, regional()));
        lookedUp = true;
    } else if (lookedUp || trimmed(text(amountId)).empty()) {
        // No amount in force: the user types one.
        putText(amountId, "");
        lookedUp = true;
    }
}

void ExpenseModel::checkLine(FieldErrors& errors, int line) const {
    if (!lineUsed(line)) {
        return;
    }
    const std::string prefix = "Line " + std::to_string(line + 1) + ": ";
    FieldErrors found;
    const std::string typeId = lineField("ExpenseType", line);
    if (trimmed(text(typeId)).empty()) {
        found.push_back({typeId, "choose an expense type."});
    } else {
        checkReference(found, typeId, true);
    }
    const std::string countId = lineField("Count", line);
    // Count is optional and may be any non-negative number; a blank count is saved as 1.
    if (const auto count = checkNumber(found, countId, false); count && *count < 0) {
        found.push_back({countId, "the count cannot be negative."});
    }
    const std::string amountId = lineField("Amount", line);
    // A blank amount gets its own message instead of checkNumber's, since a used line cannot be
    // saved without one.
    if (trimmed(text(amountId)).empty()) {
        found.push_back({amountId, "the line has an expense type but no amount."});
    } else if (const auto amount = checkNumber(found, amountId, true); amount && *amount < 0) {
        found.push_back({amountId, "the amount cannot be negative."});
    }
    for (FieldError& error : found) {
        errors.push_back({error.field, prefix + error.message});
    }
}

FieldErrors ExpenseModel::check() const {
    FieldErrors errors;
    checkDate(errors, "Date");
    checkReference(errors, "Project", false);
    checkReference(errors, "Employee", false);
    for (int n = 0; n < kLines; ++n) {
        checkLine(errors, n);
    }
    return errors;
}

void ExpenseModel::write(host::Item& target) const {
    target.setStart(*dateOf("Date"));
    writeField(target, "Project", host::PropertyType::Text, text("Project"));
    writeField(target, "Employee", host::PropertyType::Text, text("Employee"));
    for (int n = 0; n < kLines; ++n) {
        // An emptied line has all five fields removed, so a saved item never keeps fields of an
        // unused line.
        if (!lineUsed(n)) {
            for (const char* name : kLineFields) {
                removeField(target, lineField(name, n));
            }
            continue;
        }
        const std::string d = std::to_string(n);
        // Safe to dereference because check rejected a used line whose amount is blank or
        // unreadable, and save runs check first.
        writeField(target, "Amount" + d, host::PropertyType::Number, *numberOf("Amount" + d));
        writeField(target, "Count" + d, host::PropertyType::Number, numberOf("Count" + d).value_or(1.0));
        writeField(target, "Billable" + d, host::PropertyType::YesNo, flag("Billable" + d));
        writeField(target, "ExpenseType" + d, host::PropertyType::Text, text("ExpenseType" + d));
        writeField(target, "BillPurpose" + d, host::PropertyType::Text, text("BillPurpose" + d));
    }
}

std::string ExpenseModel::subject() const {
    if (const std::string stored = item()->Subject(); !stored.empty()) {
        return stored;
    }
    for (int n = 0; n < kLines; ++n) {
        // The first line of the first non-empty purpose names the expense when no subject is
        // stored.
        if (const std::string purpose = firstLine(text(lineField("BillPurpose", n))); !purpose.empty()) {
            return purpose;
        }
    }
    // Trimming drops the trailing blank when no project is set.
    return trimmed(text("Date") + " " + text("Project"));
}

}  // namespace horalux::desktop
