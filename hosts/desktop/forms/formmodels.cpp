// The message classes of the store and their forms.
#include "hosts/desktop/forms/formmodels.h"

#include "addin/host/itemclasses.h"
#include "hosts/desktop/forms/amountdatamodel.h"
#include "hosts/desktop/forms/expensemodel.h"
#include "hosts/desktop/forms/referencemodel.h"
#include "hosts/desktop/forms/timeentrymodel.h"

namespace horalux::desktop {

// Returns the part after the last dot: "A.B.C" gives "C". A class with no dot comes back whole,
// and one that ends in a dot gives an empty name.
std::string formNameOf(std::string_view messageClass) {
    const auto dot = messageClass.rfind('.');
    return std::string(dot == std::string_view::npos ? messageClass : messageClass.substr(dot + 1));
}

std::unique_ptr<FormModel> makeFormModel(std::shared_ptr<host::Item> item, FormEnvironment environment) {
    // The class is copied out before any branch moves `item` into a model, so the string stays
    // readable in every comparison below.
    const std::string messageClass = item->MessageClass();
    // The model is chosen by exact match on the message class. The first four classes get their
    // own model types, and the two data classes share AmountDataModel with a different kind.
    if (messageClass == host::kTimeEntryClass) {
        return std::make_unique<TimeEntryModel>(std::move(item), std::move(environment));
    }
    if (messageClass == host::kExpenseClass) {
        return std::make_unique<ExpenseModel>(std::move(item), std::move(environment));
    }
    if (messageClass == host::kRatesDataClass) {
        return std::make_unique<AmountDataModel>(std::move(item), std::move(environment), ratesDataKind());
    }
    if (messageClass == host::kExpenseTypesDataClass) {
        return std::make_unique<AmountDataModel>(std::move(item), std::move(environment),
                                                 expenseTypesDataKind());
    }
    const std::string name = formNameOf(messageClass);
    // Every other class, unknown ones included, becomes a ReferenceModel. The folder key starts as
    // "Projects", which the project branch keeps and the other known branches replace.
    ReferenceKind kind{name, "Projects", true, false};
    if (messageClass == host::kProjectClass) {
        kind.hasRate = true;
    } else if (messageClass == host::kActivityClass) {
        kind.folderKey = "Activities";
    } else if (messageClass == host::kEmployeeClass) {
        kind.folderKey = "Employees";
    } else if (messageClass == host::kExpenseTypeClass) {
        kind.folderKey = "ExpenseTypes";
    } else if (messageClass == host::kRateClass) {
        kind.folderKey = "Rates";
        kind.hasStatus = false;
    } else {
        kind.folderKey.clear();  // unknown list: no code list to be unique in
    }
    return std::make_unique<ReferenceModel>(std::move(item), std::move(environment), std::move(kind));
}

}  // namespace horalux::desktop
