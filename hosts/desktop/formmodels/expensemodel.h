// The expense form: day, project, employee and ten expense lines (type, count, amount, billable,
// purpose). A line's amount is what the line bills: the unit amount GetAmount finds for its type, day,
// project and employee, times the line's count. It follows the count and the lookup until the user types
// an amount of their own for the line.
#pragma once

#include "hosts/desktop/formmodels/formmodel.h"

#include <array>
#include <optional>

namespace horalux::desktop {

class ExpenseModel : public FormModel {
  public:
    static constexpr int kLines = items::kExpenseLines;

    // A new item takes Default_Project, Default_Employee and, for its first line, Default_ExpenseType.
    ExpenseModel(std::shared_ptr<host::Item> item, FormEnvironment environment);

    // The field id of line `line`'s field `name` ("Amount" and 3 give "Amount3").
    static std::string lineField(std::string_view name, int line);

    // What the line bills (its amount as typed or proposed); none for a line without a readable amount.
    std::optional<double> lineTotal(int line) const;
    // The sum of the lines' totals, to the cent.
    double total() const;
    // The unit amount the line's proposal was made from; none once the user typed the line's amount.
    std::optional<double> unitAmount(int line) const;

  protected:
    FieldErrors check() const override;
    void write(host::Item& item) const override;
    std::string subject() const override;
    void textChanged(const std::string& id) override;
    void loadItem() override;

  private:
    void load(const items::ExpenseRecord& record);
    items::ExpenseRecord record(FieldErrors& readErrors) const;
    // Fills the line's amount from GetAmount: always when its type changed; otherwise only when the
    // amount is empty or was itself looked up, so a typed amount is never overwritten.
    void fillAmount(int line, bool typeChanged);
    // Puts unit amount x count into a looked-up line's amount.
    void proposeAmount(int line);

    std::array<bool, kLines> m_lookedUp{};
    std::array<std::optional<double>, kLines> m_unitAmount{};
};

}  // namespace horalux::desktop
