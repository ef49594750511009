// What each expense line bills and what the whole expense comes to, shown beside the line grid and kept
// up to date as the user types, so a count of two nights visibly doubles the hotel.
#pragma once

#include <QObject>

#include <array>

class QGridLayout;
class QLabel;
class QWidget;

namespace horalux::desktop {

class ExpenseModel;
class FormView;

class ExpenseTotals : public QObject {
    Q_OBJECT

  public:
    // Adds a "Line total" column at `column` of the lines' grid (whose line `n` sits in row 1 + 2n) and
    // the expense's total under it; follows the view's edits.
    ExpenseTotals(FormView& view, const ExpenseModel& model, QGridLayout& grid, int column);

  public slots:
    void update();

  private:
    const ExpenseModel& m_model;
    std::array<QLabel*, 10> m_lines{};
    QLabel* m_total = nullptr;
};

}  // namespace horalux::desktop
