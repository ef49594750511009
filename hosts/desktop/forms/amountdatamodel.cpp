// Dated amounts as the CLI writes them: "Begin" (date), "Amount" (number), the rate or expense type code,
// the activity or project code, "Employee", and DateCompleted equal to "Begin" (the lookups sort by it).
#include "hosts/desktop/forms/amountdatamodel.h"

#include "addin/core/typedinput.h"
#include "hosts/desktop/forms/fieldtext.h"

#include <cmath>

namespace horalux::desktop {

// The five strings fill AmountDataKind in declaration order: form name, code field, code folder,
// scope field and scope folder.
AmountDataKind ratesDataKind() {
    return {"Rates Data", "Rate", "Rates", "Activity", "Activities"};
}

// Expense types scope their amounts by project rather than by activity; the code and scope field
// names double as the user field names the amounts are stored under.
AmountDataKind expenseTypesDataKind() {
    return {"Expense Types Data", "ExpenseType", "ExpenseTypes", "Project", "Projects"};
}

AmountDataModel::AmountDataModel(std::shared_ptr<host::Item> item, FormEnvironment environment,
                                 AmountDataKind kind)
    : FormModel(std::move(item), std::move(environment), kind.formName), m_kind(std::move(kind)) {
    // The two kinds are told apart only by the code field, so any kind whose code field is not
    // "Rate" gets the expense type captions and control names.
    const bool rate = m_kind.codeField == "Rate";
    addField({m_kind.codeField, rate ? "&Rate:" : "Expense &type:", FieldKind::Reference,
              rate ? "cboRate" : "cboExpenseType", m_kind.codeFolder,
              rate ? "The rate this hourly amount belongs to" : "The expense type this amount belongs to"});
    addField({"Begin", "&Begin:", FieldKind::Date, "txtBegin", "", "The first day the amount applies"});
    addField({"Amount", "A&mount:", FieldKind::Number, "txtAmount", "",
              rate ? "The amount per hour" : "The amount of one unit"});
    addField({m_kind.scopeField, rate ? "&Activity:" : "&Project:", FieldKind::Reference,
              rate ? "cboActivity" : "cboProject", m_kind.scopeFolder,
              rate ? "Only for this activity; empty for every activity"
                   : "Only for this project; empty for every project"});
    addField({"Employee", "&Employee:", FieldKind::Reference, "cboEmployee", "Employees",
              "Only for this employee; empty for every employee"});
    // Each list is loaded before any text is filled; a list that cannot be loaded still gets
    // stored with a notice, and checkReference then skips its membership test.
    for (const std::string& key : {m_kind.codeFolder, m_kind.scopeFolder, std::string("Employees")}) {
        loadReferences(key);
    }
    // Every field starts from the stored user field of the same name, so an item that lacks them
    // opens with empty texts.
    for (const std::string& name : {m_kind.codeField, std::string("Begin"), std::string("Amount"),
                                    m_kind.scopeField, std::string("Employee")}) {
        initText(name, userFieldText(name));
    }
    // Only a new item with no stored Begin gets a default: the environment's current day,
    // formatted as the user's short date.
    if (isNew() && text("Begin").empty()) {
        initText("Begin", formatFieldDate(nowOf(this->environment()), regional()));
    }
    markLoaded();
}

FieldErrors AmountDataModel::check() const {
    FieldErrors errors;
    // Only the code is required; an empty scope or employee means the amount applies to every
    // activity or project and to every employee.
    checkReference(errors, m_kind.codeField, true);
    checkDate(errors, "Begin");
    // Amounts are money: any size a bill can have, but not a number that has lost its cents.
    if (const auto amount = checkNumber(errors, "Amount", true);
        amount && std::fabs(*amount) > core::kMaxTypedAmount) {
        errors.push_back({"Amount", "The amount must lie between -1,000,000,000,000 and 1,000,000,000,000."});
    }
    checkReference(errors, m_kind.scopeField, false);
    checkReference(errors, "Employee", false);
    return errors;
}

void AmountDataModel::write(host::Item& target) const {
    // write runs only after check reported nothing (save validates first), so Begin and Amount
    // parse here and both dereferences hold.
    const base::DateTime begin = *dateOf("Begin");
    writeField(target, "Begin", host::PropertyType::Date, begin);
    writeField(target, "Amount", host::PropertyType::Number, *numberOf("Amount"));
    writeField(target, m_kind.codeField, host::PropertyType::Text, text(m_kind.codeField));
    writeField(target, m_kind.scopeField, host::PropertyType::Text, text(m_kind.scopeField));
    writeField(target, "Employee", host::PropertyType::Text, text("Employee"));
    // Set last, from the same parsed day as Begin, so the two dates never differ on a saved item.
    target.setDateCompleted(begin);
}

std::string AmountDataModel::subject() const {
    if (const std::string stored = item()->Subject(); !stored.empty()) {
        return stored;
    }
    // Without a stored subject the title is the code, " from ", then the Begin text as typed.
    return text(m_kind.codeField) + " from " + text("Begin");
}

}  // namespace horalux::desktop
