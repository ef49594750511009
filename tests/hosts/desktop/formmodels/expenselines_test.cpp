// Expense lines bill unit amount x count: the proposal follows the count and the lookup until the user
// types the line's own amount, amounts keep their cents, and the form totals its lines.
#include "base/numbers.h"
#include "hosts/desktop/formmodels/expensemodel.h"
#include "hosts/desktop/formmodels/fieldtext.h"
#include "tests/hosts/desktop/formmodels/formsfixture.h"

#include <gtest/gtest.h>

namespace horalux::desktop {
namespace {

using formstest::FormsFixture;

// The fixture's amounts (KM 30 and 40 for P1, HOTEL 95) and, from February on, the ones a bookkeeper
// bills: a hotel night, a meal and a kilometre in cents.
class ExpenseLines : public ::testing::Test {
  protected:
    ExpenseLines() {
        auto amounts = f.list("Expense Types Data");
        testsupport::addExpenseAmount(*amounts, "HOTEL", base::makeDateTime(2026, 2, 1), 125);
        testsupport::addExpenseAmount(*amounts, "MEAL", base::makeDateTime(2026, 2, 1), 25);
        testsupport::addExpenseAmount(*amounts, "KM", base::makeDateTime(2026, 2, 1), 0.30);
    }
    std::unique_ptr<ExpenseModel> newExpense() {
        return std::make_unique<ExpenseModel>(
            f.expenses()->Items()->Add(items::messageClassOf(items::ItemKind::Expense)), f.environment());
    }
    FormsFixture f;
};

struct LineCase {
    const char* type;
    const char* count;
    const char* amount;  // what the form proposes
    double total;
};

TEST_F(ExpenseLines, ProposeUnitAmountTimesCountAndTotalThem) {
    // Once proposed 125, 0 (no cents) and 25, and totalled nothing.
    const LineCase lines[] = {
        {"HOTEL", "2", "250", 250.0},   {"KM", "120", "36", 36.0},        {"MEAL", "1", "25", 25.0},
        {"KM", "3", "0.9", 0.9},        {"KM", "", "0.3", 0.3},  // no count is one of the unit
        {"HOTEL", "0.5", "62.5", 62.5}, {"HOTEL", "1.5", "187.5", 187.5},
    };
    auto model = newExpense();
    double expected = 0.0;
    for (std::size_t n = 0; n < std::size(lines); ++n) {
        const LineCase& c = lines[n];
        const int line = static_cast<int>(n);
        model->setText(ExpenseModel::lineField("ExpenseType", line), c.type);
        model->setText(ExpenseModel::lineField("Count", line), c.count);
        EXPECT_EQ(model->text(ExpenseModel::lineField("Amount", line)), c.amount)
            << c.type << " x " << c.count;
        EXPECT_EQ(model->lineTotal(line), c.total) << c.type << " x " << c.count;
        expected += c.total;
    }
    EXPECT_DOUBLE_EQ(model->total(), base::roundToCents(expected));
    EXPECT_FALSE(model->lineTotal(9).has_value());
}

TEST_F(ExpenseLines, TheAmountFollowsTheCountUntilTheUserTypesOne) {
    auto model = newExpense();
    model->setText("ExpenseType0", "HOTEL");
    EXPECT_EQ(model->text("Count0"), "1");
    EXPECT_EQ(model->text("Amount0"), "125");
    model->setText("Count0", "3");
    EXPECT_EQ(model->text("Amount0"), "375");
    EXPECT_EQ(model->unitAmount(0), 125.0);
    // A count being typed that cannot be read yet leaves the last proposal.
    model->setText("Count0", "3x");
    EXPECT_EQ(model->text("Amount0"), "375");
    // The project's own amount is looked up again and multiplied.
    model->setText("ExpenseType1", "KM");
    model->setText("Count1", "10");
    EXPECT_EQ(model->text("Amount1"), "3");
    model->setText("Project", "P2");
    EXPECT_EQ(model->text("Amount1"), "3");
    // The user's own amount stays whatever the count becomes...
    model->setText("Amount0", "300");
    model->setText("Count0", "4");
    EXPECT_EQ(model->text("Amount0"), "300");
    EXPECT_FALSE(model->unitAmount(0).has_value());
    EXPECT_EQ(model->total(), 303.0);
    // ...until the line gets another type.
    model->setText("ExpenseType0", "MEAL");
    EXPECT_EQ(model->text("Amount0"), "100");
}

TEST_F(ExpenseLines, SavedAmountIsTheLineTotal) {
    auto model = newExpense();
    model->setText("ExpenseType0", "HOTEL");
    model->setText("Count0", "2");
    ASSERT_TRUE(model->save().saved);
    const auto stored = FormsFixture::onlyItem(*f.expenses());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->UserProperties()->Find("Amount0")->Value(), host::PropertyValue(250.0));
    EXPECT_EQ(stored->UserProperties()->Find("Count0")->Value(), host::PropertyValue(2.0));
}

TEST_F(ExpenseLines, NoAmountInForceSaysWhy) {
    auto model = newExpense();
    model->setText("Date", "12/31/2025");
    model->setText("ExpenseType0", "MEAL");
    EXPECT_EQ(model->text("Amount0"), "");
    ASSERT_FALSE(model->notices().empty());
    EXPECT_NE(model->notices().back().find("No amount of MEAL is in force on 12/31/2025"), std::string::npos)
        << model->notices().back();
}

TEST(ExpenseLinesGerman, TotalsAndProposalsUseTheUsersSeparator) {
    FormsFixture f(testsupport::kGermanRegional);
    testsupport::addExpenseAmount(*f.list("Expense Types Data"), "KM", base::makeDateTime(2026, 2, 1), 0.30);
    ExpenseModel model(f.expenses()->Items()->Add(items::messageClassOf(items::ItemKind::Expense)),
                       f.environment());
    model.setText("ExpenseType0", "KM");
    model.setText("Count0", "7");
    EXPECT_EQ(model.text("Amount0"), "2,1");
    EXPECT_EQ(formatFieldMoney(model.total(), model.regional()), "2,10");
}

TEST(FieldMoney, TwoDecimalsInTheUsersSeparator) {
    const std::pair<double, const char*> cases[] = {{401, "401.00"},   {0.3, "0.30"},
                                                    {2.675, "2.68"},   {-0.001, "0.00"},
                                                    {-12.5, "-12.50"}, {1e9, "1000000000.00"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatFieldMoney(value, testsupport::kUsRegional), text) << value;
    }
    EXPECT_EQ(formatFieldMoney(0.3, testsupport::kGermanRegional), "0,30");
}

}  // namespace
}  // namespace horalux::desktop
