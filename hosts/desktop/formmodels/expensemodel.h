// The expense form: day, project, employee and ten expense lines (type, count, amount, billable,
// purpose). A line's amount is looked up through GetAmount when its type, or the day, project or
// employee, changes.
#pragma once

#include "hosts/desktop/formmodels/formmodel.h"

#include <array>

namespace horalux::desktop {

class ExpenseModel : public FormModel {
  public:
    static constexpr int kLines = items::kExpenseLines;

    // A new item takes Default_Project, Default_Employee and, for its first line, Default_ExpenseType.
    ExpenseModel(std::shared_ptr<host::Item> item, FormEnvironment environment);

    // The field id of line `line`'s field `name` ("Amount" and 3 give "Amount3").
    static std::string lineField(std::string_view name, int line);

  protected:
    FieldErrors check() const override;
    void write(host::Item& item) const override;
    std::string subject() const override;
    void textChanged(const std::string& id) override;

  private:
    void load(const items::ExpenseRecord& record);
    items::ExpenseRecord record(FieldErrors& readErrors) const;
    // Fills the line's amount from GetAmount: always when its type changed; otherwise only when the
    // amount is empty or was itself looked up, so a typed amount is never overwritten.
    void fillAmount(int line, bool typeChanged);

    std::array<bool, kLines> m_lookedUp{};
};

}  // namespace horalux::desktop
