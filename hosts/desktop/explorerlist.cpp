// The explorer's list as it reads: columns sized to what they hold the first time a folder shows and as
// the user left them afterwards, and the hours (or money) of the day, the week and the selection.
#include "hosts/desktop/explorerwindow.h"

#include "hosts/desktop/shortcutsdialog.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace horalux::desktop {
namespace {

// Rows measured when a folder is first shown: a screenful says what the column holds.
constexpr int kMeasuredRows = 50;
// Space around a cell's text, and room for the sort arrow beside a caption.
constexpr int kCellPadding = 24;
constexpr int kSortArrow = 16;
// The most of the window's width one column takes when sized to its contents.
constexpr int kColumnShare = 6;

// A typical long value of a column, so an empty folder opens with columns that will fit.
const char* sampleText(ColumnValue value) {
    switch (value) {
        case ColumnValue::StartDate:
        case ColumnValue::Date:
            return "12/31/2026";
        case ColumnValue::StartTime:
            return "23:59";
        case ColumnValue::Duration:
            return "10:25";
        case ColumnValue::YesNo:
            return "Yes";
        case ColumnValue::Status:
            return "Inactive";
        case ColumnValue::Number:
        case ColumnValue::ExpenseTotal:
            return "10000.00";
        case ColumnValue::Code:
            return "CODE-123";
        case ColumnValue::FormName:
            return "Expense Types Data";
        default:
            return "P123 (Website)";
    }
}

}  // namespace

void ExplorerWindow::setUpListReading() {
    m_totalsLabel = new QLabel(this);
    m_totalsLabel->setObjectName("listTotals");
    statusBar()->addPermanentWidget(m_totalsLabel);
    connect(m_itemView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { showTotals(); });
    connect(m_itemView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showTotals(); });
    connect(m_list, &QAbstractItemModel::modelReset, this, [this] { showTotals(); });
}

void ExplorerWindow::sizeColumns(const std::string& folderKey) {
    m_columnsKey = folderKey;
    if (!m_columnWidthsRead) {
        m_columnWidthsRead = true;
        try {
            const std::string stored =
                m_services.readSetting ? m_services.readSetting(kColumnWidthsSetting) : "";
            if (!stored.empty()) {
                m_columnWidths = nlohmann::json::parse(stored).get<std::map<std::string, std::vector<int>>>();
            }
        } catch (const std::exception&) {
            // Widths of another shape are forgotten; the columns size themselves again.
        }
    }
    QHeaderView* header = m_itemView->header();
    const int columns = m_list->columnCount();
    const auto remembered = m_columnWidths.find(m_columnsKey);
    if (remembered != m_columnWidths.end() && static_cast<int>(remembered->second.size()) == columns) {
        for (int column = 0; column < columns; ++column) {
            header->resizeSection(column, std::max(remembered->second[static_cast<std::size_t>(column)],
                                                   header->minimumSectionSize()));
        }
        return;
    }
    // No column may take more than a sixth of the window, so the last ones (Purpose) start in view; a cut
    // text shows whole in its tooltip. The window's width is known before its first layout, the list's not.
    const int widest = std::max(160, width() / kColumnShare);
    const QFontMetrics metrics(m_itemView->font());
    const QFontMetrics headerMetrics(header->font());
    const int rows = std::min(m_list->rowCount(), kMeasuredRows);
    for (int column = 0; column < columns; ++column) {
        const ListColumn& shown = m_list->columns()[static_cast<std::size_t>(column)];
        int width = headerMetrics.horizontalAdvance(QString::fromStdString(shown.title)) + kSortArrow;
        if (rows == 0) {
            width = std::max(width, metrics.horizontalAdvance(sampleText(shown.value)));
        }
        for (int row = 0; row < rows; ++row) {
            width = std::max(width, metrics.horizontalAdvance(m_list->index(row, column).data().toString()));
        }
        header->resizeSection(column, std::min(width + kCellPadding, widest));
    }
}

void ExplorerWindow::keepColumnWidths() {
    if (m_columnsKey.empty() || m_list->columnCount() == 0) {
        return;
    }
    std::vector<int> widths;
    for (int column = 0; column < m_list->columnCount(); ++column) {
        widths.push_back(m_itemView->header()->sectionSize(column));
    }
    m_columnWidths[m_columnsKey] = std::move(widths);
}

void ExplorerWindow::saveColumnWidths() {
    keepColumnWidths();
    if (m_services.writeSetting && !m_columnWidths.empty()) {
        m_services.writeSetting(kColumnWidthsSetting, nlohmann::json(m_columnWidths).dump());
    }
}

void ExplorerWindow::showShortcuts() {
    ShortcutGroup window{tr("Main window"), {}};
    const auto menus = m_explorer->CommandBars()->Item(1)->Controls();
    for (std::int32_t m = 1; m <= menus->Count(); ++m) {
        const auto menu = menus->Item(m);
        if (menu->Type() != host::kControlPopup) {
            continue;
        }
        const auto entries = menu->Controls();
        for (std::int32_t e = 1; e <= entries->Count(); ++e) {
            const auto entry = entries->Item(e);
            const auto found = m_shortcuts.find(entry.get());
            if (found != m_shortcuts.end() && !found->second.isEmpty()) {
                window.entries.push_back({found->second.toString(QKeySequence::NativeText),
                                          QString::fromStdString(entry->Caption()).remove('&')});
            }
        }
    }
    std::vector<ShortcutGroup> groups{window};
    for (ShortcutGroup& group : programShortcuts()) {
        groups.push_back(std::move(group));
    }
    auto* dialog = new ShortcutsDialog(groups, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ExplorerWindow::showTotals() {
    const FolderKind kind = m_list->kind();
    const bool hours = kind == items::ItemKind::TimeEntry;
    const bool money = kind == items::ItemKind::Expense;
    const QModelIndex current = m_itemView->currentIndex();
    const auto start = current.isValid() ? m_list->startAt(current.row()) : std::nullopt;
    if ((!hours && !money) || !start) {
        m_totalsLabel->clear();
        return;
    }
    const ListTotals totals = m_list->totals(*start, QLocale().firstDayOfWeek(), selectedRows());
    const base::RegionalSettings regional =
        m_services.list.regional ? m_services.list.regional() : base::kInvariantRegional;
    const auto shown = [&](std::int64_t minutes, double amount) {
        return hours ? durationText(minutes) : moneyText(amount, regional);
    };
    m_totalsLabel->setText(tr("Day: %1    Week: %2    Selected: %3")
                               .arg(shown(totals.dayMinutes, totals.dayAmount),
                                    shown(totals.weekMinutes, totals.weekAmount),
                                    shown(totals.selectedMinutes, totals.selectedAmount)));
}

}  // namespace horalux::desktop
