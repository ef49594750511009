// The expense's line totals and grand total.
#include "hosts/desktop/forms/expensetotals.h"

#include "hosts/desktop/formmodels/expensemodel.h"
#include "hosts/desktop/formmodels/fieldtext.h"
#include "hosts/desktop/forms/formview.h"

#include <QGridLayout>
#include <QLabel>

namespace horalux::desktop {

// m_lines has a fixed size of 10, so this ties it to the model's line count.
static_assert(ExpenseModel::kLines == 10, "one total label per expense line");

ExpenseTotals::ExpenseTotals(FormView& view, const ExpenseModel& model, QGridLayout& grid, int column)
    : QObject(&view), m_model(model) {
    QWidget* parent = grid.parentWidget();
    auto* header = new QLabel(tr("Line total"), parent);
    header->setObjectName(QStringLiteral("lblHeaderLineTotal"));
    grid.addWidget(header, 0, column, Qt::AlignRight);
    for (int line = 0; line < ExpenseModel::kLines; ++line) {
        auto* label = new QLabel(parent);
        label->setObjectName(QStringLiteral("lblLineTotal%1").arg(line));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        grid.addWidget(label, 1 + line * 2, column);
        m_lines[static_cast<std::size_t>(line)] = label;
    }
    m_total = new QLabel(parent);
    m_total->setObjectName(QStringLiteral("lblExpenseTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_total->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    // With 10 lines the grand total lands in row 21, spanning columns 0 to `column` and aligned
    // right, under the line totals.
    grid.addWidget(m_total, 1 + ExpenseModel::kLines * 2, 0, 1, column + 1, Qt::AlignRight | Qt::AlignTop);
    connect(&view, &FormView::edited, this, &ExpenseTotals::update);
    // Called once here so the totals show before the first edit.
    update();
}

void ExpenseTotals::update() {
    const base::RegionalSettings& regional = m_model.regional();
    for (int line = 0; line < ExpenseModel::kLines; ++line) {
        QLabel* label = m_lines[static_cast<std::size_t>(line)];
        const auto total = m_model.lineTotal(line);
        // A line with no total shows nothing and loses its tooltip from an earlier update.
        if (!total) {
            label->clear();
            label->setToolTip(QString());
            continue;
        }
        label->setText(QString::fromStdString(formatFieldMoney(*total, regional)));
        const auto unit = m_model.unitAmount(line);
        const QString count = QString::fromStdString(m_model.text(ExpenseModel::lineField("Count", line)));
        // The tooltip shows the count times the unit amount; a blank count shows as 1, the count
        // write saves for it.
        label->setToolTip(unit ? tr("%1 x %2").arg(count.isEmpty() ? QStringLiteral("1") : count,
                                                   QString::fromStdString(formatFieldMoney(*unit, regional)))
                               : QString());
        label->setAccessibleName(tr("Line %1 total").arg(line + 1));
    }
    m_total->setText(
        tr("Total: %1").arg(QString::fromStdString(formatFieldMoney(m_model.total(), regional))));
    // The accessible name repeats the shown text, so screen readers announce the current total.
    m_total->setAccessibleName(m_total->text());
}

}  // namespace horalux::desktop
