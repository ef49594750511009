// The forms of dated amounts: rates data (rate, begin, hourly amount, activity, employee) and expense
// types data (expense type, begin, amount, project, employee).
#pragma once

#include "hosts/desktop/formmodels/formmodel.h"

namespace horalux::desktop {

class AmountDataModel : public FormModel {
  public:
    // `kind`: RatesData or ExpenseTypesData.
    AmountDataModel(std::shared_ptr<host::Item> item, FormEnvironment environment, items::ItemKind kind);

  protected:
    FieldErrors check() const override;
    void write(host::Item& item) const override;
    std::string subject() const override;
    void loadItem() override;

  private:
    items::AmountRecord record(FieldErrors& readErrors) const;

    items::ItemKind m_kind;
};

}  // namespace horalux::desktop
