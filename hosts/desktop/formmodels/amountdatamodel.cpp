// The forms of dated amounts over the amount record, which keeps DateCompleted equal to "Begin".
#include "hosts/desktop/formmodels/amountdatamodel.h"

#include "hosts/desktop/formmodels/fieldtext.h"

namespace horalux::desktop {

// Fields and their reference lists come first, then the stored item, then the Begin default. The
// default is set with initText before markLoaded, so it goes in without calling textChanged.
AmountDataModel::AmountDataModel(std::shared_ptr<host::Item> item, FormEnvironment environment,
                                 items::ItemKind kind)
    : FormModel(std::move(item), std::move(environment), std::string(items::kindDef(kind).formName)),
      m_kind(kind) {
    addFields(m_kind);
    loadItem();
    if (isNew() && text("Begin").empty()) {
        initText("Begin", dateText(nowOf(this->environment())));
    }
    markLoaded();
}

void AmountDataModel::loadItem() {
    // The names of the code and scope fields depend on m_kind, so both rates data and expense
    // types data load through the same lines.
    const items::AmountRecord stored = items::AmountRecord::read(*item(), m_kind);
    initText(std::string(stored.codeField().name), stored.code);
    initText("Begin", dateText(stored.begin));
    initText("Amount", numberText(stored.amount));
    initText(std::string(stored.scopeField().name), stored.scope);
    initText("Employee", stored.employee);
}

// An unreadable Begin or Amount adds its error to readErrors and leaves that value empty. The
// code, scope and employee texts are taken exactly as they stand.
items::AmountRecord AmountDataModel::record(FieldErrors& readErrors) const {
    items::AmountRecord record;
    record.kind = m_kind;
    record.code = text(std::string(record.codeField().name));
    record.begin = readDate(readErrors, "Begin");
    record.amount = readNumber(readErrors, "Amount");
    record.scope = text(std::string(record.scopeField().name));
    record.employee = text("Employee");
    return record;
}

FieldErrors AmountDataModel::check() const {
    FieldErrors errors;
    const items::AmountRecord amount = record(errors);
    return merged(std::move(errors), amount.validate(knownCodes()));
}

// Read errors are dropped here because save validates first and stops on any error.
void AmountDataModel::write(host::Item& target) const {
    FieldErrors none;
    record(none).write(target);
}

// A stored subject wins. Otherwise the code text and Begin are joined, so a code "TRAVEL" gives
// "TRAVEL from " followed by the Begin text.
std::string AmountDataModel::subject() const {
    if (const std::string stored = item()->Subject(); !stored.empty()) {
        return stored;
    }
    FieldErrors none;
    return text(std::string(record(none).codeField().name)) + " from " + text("Begin");
}

}  // namespace horalux::desktop
