// The message classes of the store and their forms, as the item schema lists them.
#include "hosts/desktop/formmodels/formmodels.h"

#include "addin/items/itemschema.h"
#include "hosts/desktop/formmodels/amountdatamodel.h"
#include "hosts/desktop/formmodels/expensemodel.h"
#include "hosts/desktop/formmodels/referencemodel.h"
#include "hosts/desktop/formmodels/timeentrymodel.h"

namespace horalux::desktop {

// Takes what follows the last dot, so "IPM.Activity.Time Entry" gives "Time Entry"; a class
// without a dot comes back whole, and one ending in a dot gives an empty name.
std::string formNameOf(std::string_view messageClass) {
    const auto dot = messageClass.rfind('.');
    return std::string(dot == std::string_view::npos ? messageClass : messageClass.substr(dot + 1));
}

std::unique_ptr<FormModel> makeFormModel(std::shared_ptr<host::Item> item, FormEnvironment environment) {
    const std::string messageClass = item->MessageClass();
    const std::optional<items::ItemKind> kind = items::kindOfMessageClass(messageClass);
    // A class the schema has no kind for still opens, as the plain reference form with no kind,
    // titled by the class's own last part.
    if (!kind) {
        return std::make_unique<ReferenceModel>(std::move(item), std::move(environment), std::nullopt,
                                                formNameOf(messageClass));
    }
    switch (*kind) {
        case items::ItemKind::TimeEntry:
            return std::make_unique<TimeEntryModel>(std::move(item), std::move(environment));
        case items::ItemKind::Expense:
            return std::make_unique<ExpenseModel>(std::move(item), std::move(environment));
        // Both amount data kinds share one model, which is handed the kind to tell them apart.
        case items::ItemKind::RatesData:
        case items::ItemKind::ExpenseTypesData:
            return std::make_unique<AmountDataModel>(std::move(item), std::move(environment), *kind);
        // Every other known kind opens as the reference form, titled by the form name the schema
        // gives that kind.
        default:
            return std::make_unique<ReferenceModel>(std::move(item), std::move(environment), *kind,
                                                    std::string(items::kindDef(*kind).formName));
    }
}

}  // namespace horalux::desktop
