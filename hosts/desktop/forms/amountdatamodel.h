// The forms of dated amounts: rates data (rate, begin, hourly amount, activity, employee) and expense
// types data (expense type, begin, amount, project, employee).
#pragma once

#include "hosts/desktop/forms/formmodel.h"

namespace horalux::desktop {

struct AmountDataKind {
    std::string formName;     // "Rates Data"
    std::string codeField;    // "Rate" or "ExpenseType"
    std::string codeFolder;   // "Rates" or "ExpenseTypes"
    std::string scopeField;   // "Activity" or "Project"
    std::string scopeFolder;  // "Activities" or "Projects"
};

AmountDataKind ratesDataKind();
AmountDataKind expenseTypesDataKind();

class AmountDataModel : public FormModel {
  public:
    AmountDataModel(std::shared_ptr<host::Item> item, FormEnvironment environment, AmountDataKind kind);

  protected:
    FieldErrors check() const override;
    void write(host::Item& item) const override;
    std::string subject() const override;

  private:
    AmountDataKind m_kind;
};

}  // namespace horalux::desktop
