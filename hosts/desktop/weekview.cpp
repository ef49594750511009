// The week timesheet widget.
#include "hosts/desktop/weekview.h"

#include "addin/items/codename.h"
#include "addin/items/timer.h"
#include "base/text.h"

#include <algorithm>

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMetaObject>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace horalux::desktop {
namespace {

// Columns 0 and 1 hold project and activity, the days follow, and the total comes last; with seven
// week days the total is column 9 and the grid has ten columns.
constexpr int kFirstDayColumn = 2;
constexpr int kTotalColumn = kFirstDayColumn + items::kWeekDays;

// The time point is floored to its day before splitting into year, month and day, so the time of
// day is dropped.
QDate qdate(base::DateTime day) {
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(day)};
    return QDate(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                 static_cast<int>(static_cast<unsigned>(ymd.day())));
}

// For example, Monday 1 % 7 = 1 is C++ Monday, and Sunday 7 % 7 = 0 is C++ Sunday.
std::chrono::weekday localeFirstDay() {
    // Qt counts Monday 1 .. Sunday 7; the C++ encoding counts Sunday 0 .. Saturday 6.
    return std::chrono::weekday{static_cast<unsigned>(QLocale().firstDayOfWeek()) % 7};
}

// Day cells pass blankZero, so days without minutes stay empty; totals pass false and show zero.
QString minutesText(std::int64_t minutes, bool blankZero) {
    return blankZero && minutes == 0 ? QString() : QString::fromStdString(items::hoursAndMinutes(minutes));
}

// Enabled and selectable but never editable; used for labels and totals.
QTableWidgetItem* fixedCell(const QString& text, bool bold = false) {
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (bold) {
        QFont font = cell->font();
        font.setBold(true);
        cell->setFont(font);
    }
    return cell;
}

// The tooltip carries the shortcut in the platform's spelling, for example "Previous week
// (Alt+Left)".
QToolButton* navigationButton(QWidget* parent, const char* name, const QString& text, const QString& what,
                              const QKeySequence& key) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAccessibleName(what);
    button->setToolTip(what + " (" + key.toString(QKeySequence::NativeText) + ")");
    button->setShortcut(key);
    return button;
}

}  // namespace

// Builds the navigation bar and the grid, loads the reference lists and employees, then shows the
// current week.
WeekView::WeekView(WeekEnvironment environment, QWidget* parent)
    : QWidget(parent), m_environment(std::move(environment)) {
    setObjectName("weekView");
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    auto* previous = navigationButton(this, "weekPrevious", "\u25C0", tr("Previous week"),
                                      QKeySequence(Qt::ALT | Qt::Key_Left));
    auto* today = navigationButton(this, "weekThis", tr("This week"), tr("This week"),
                                   QKeySequence(Qt::ALT | Qt::Key_Home));
    auto* next =
        navigationButton(this, "weekNext", "\u25B6", tr("Next week"), QKeySequence(Qt::ALT | Qt::Key_Right));
    m_title = new QLabel(this);
    m_title->setObjectName("weekTitle");
    auto* employeeLabel = new QLabel(tr("&Employee:"), this);
    m_employee = new QComboBox(this);
    m_employee->setObjectName("weekEmployee");
    employeeLabel->setBuddy(m_employee);
    auto* addRowButton = new QPushButton(tr("Add &row..."), this);
    addRowButton->setObjectName("weekAddRow");
    addRowButton->setToolTip(tr("Add a row for a project and an activity"));
    bar->addWidget(previous);
    bar->addWidget(today);
    bar->addWidget(next);
    bar->addWidget(m_title, 1);
    bar->addWidget(employeeLabel);
    bar->addWidget(m_employee);
    bar->addWidget(addRowButton);
    layout->addLayout(bar);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName("weekTable");
    m_grid->setAccessibleName(tr("Week timesheet"));
    m_grid->setColumnCount(kTotalColumn + 1);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid, 1);

    connect(previous, &QToolButton::clicked, this, &WeekView::previousWeek);
    connect(next, &QToolButton::clicked, this, &WeekView::nextWeek);
    connect(today, &QToolButton::clicked, this, &WeekView::thisWeek);
    connect(addRowButton, &QPushButton::clicked, this, &WeekView::addRow);
    // itemChanged also fires while fill sets items; cellEdited skips those through m_filling.
    connect(m_grid, &QTableWidget::itemChanged, this, &WeekView::cellEdited);
    loadEmployees();
    // Connected only after loadEmployees has filled the combo, so the one initial reading of the
    // week comes from thisWeek.
    connect(m_employee, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    thisWeek();
}

base::DateTime WeekView::now() const {
    return m_environment.clock ? m_environment.clock() : base::systemNow();
}

// Looks the code up case-insensitively among the kind's loaded labels. An unknown code or kind
// shows the code as it is.
std::string WeekView::label(items::ItemKind kind, const std::string& code) const {
    const auto names = m_labels.find(kind);
    if (names != m_labels.end()) {
        if (const auto found = names->second.find(base::foldCase(code)); found != names->second.end()) {
            return found->second;
        }
    }
    return code;
}

// Rereads the project, activity and employee lists. m_labels maps folded codes to display text,
// and m_codes keeps the codes in read order for the checks in cellEdited. Each kind's order
// setting decides whether the name or the code comes first in its labels.
void WeekView::loadEmployees() {
    m_labels.clear();
    m_codes.clear();
    for (const items::ItemKind kind :
         {items::ItemKind::Project, items::ItemKind::Activity, items::ItemKind::Employee}) {
        const bool nameFirst = items::nameFirstSetting(
            m_environment.setting ? m_environment.setting(items::kindDef(kind).orderSetting) : std::string());
        try {
            if (const auto folder = m_environment.folderOfKind ? m_environment.folderOfKind(kind) : nullptr) {
                for (const items::ReferenceEntry& entry : items::readReferenceEntries(*folder, kind)) {
                    m_labels[kind][base::foldCase(entry.code)] =
                        items::codeAndName(entry.code, entry.name, nameFirst);
                    m_codes[kind].push_back(entry.code);
                }
            }
        } catch (const std::exception&) {
            // Codes stand alone without their list.
        }
    }
    // Signals are blocked while the combo is rebuilt, so clearing and adding items does not reload
    // the week.
    const QSignalBlocker blocker(m_employee);
    m_employee->clear();
    // This first entry carries empty data, and that empty string is the employee the week is then
    // read for.
    m_employee->addItem(tr("All employees"), QString());
    const std::string preferred = m_environment.setting ? m_environment.setting("Default_Employee") : "";
    int chosen = -1;
    const auto employees = m_codes.find(items::ItemKind::Employee);
    for (const std::string& code :
         employees == m_codes.end() ? std::vector<std::string>{} : employees->second) {
        // Matching ignores case, and chosen takes the index the item is about to get; if several
        // codes match, the last one wins.
        if (base::equalsIgnoreCase(code, preferred)) {
            chosen = m_employee->count();
        }
        m_employee->addItem(QString::fromStdString(label(items::ItemKind::Employee, code)),
                            QString::fromStdString(code));
    }
    if (chosen < 0 && !preferred.empty()) {
        // A default employee missing from the list is still the one shown first.
        chosen = m_employee->count();
        // Appended with the setting's text as both label and data.
        m_employee->addItem(QString::fromStdString(preferred), QString::fromStdString(preferred));
    }
    // With no default employee, index 0, "All employees", is shown.
    m_employee->setCurrentIndex(std::max(chosen, 0));
}

// m_table.first is the first day of the shown week, so navigation moves by whole weeks.
void WeekView::previousWeek() {
    showWeek(m_table.first - std::chrono::days{items::kWeekDays});
}

void WeekView::nextWeek() {
    showWeek(m_table.first + std::chrono::days{items::kWeekDays});
}

// The week containing now(), starting on the locale's first weekday.
void WeekView::thisWeek() {
    showWeek(items::weekStartOf(now(), localeFirstDay()));
}

// Reads the shown week again, after an edit or a change of employee.
void WeekView::reload() {
    showWeek(m_table.first);
}

// Starts from an empty table for the requested week, so a missing or unreadable folder still shows
// that week's days.
void WeekView::showWeek(base::DateTime first) {
    const std::string employee = m_employee->currentData().toString().toStdString();
    const base::RegionalSettings regional =
        m_environment.regional ? m_environment.regional() : base::kInvariantRegional;
    items::WeekTable table;
    table.first = first;
    table.employee = employee;
    try {
        if (const auto folder = m_environment.folderOfKind
                                    ? m_environment.folderOfKind(items::ItemKind::TimeEntry)
                                    : nullptr) {
            // If read throws, the assignment never happens and the empty table stays.
            table = items::WeekTable::read(*folder, first, employee, regional, now());
        }
    } catch (const std::exception&) {
        // An unreadable folder shows an empty week.
    }
    // Rows added by hand stay while the week is shown.
    if (table.first == m_table.first) {
        // Only when the same week is shown again: each earlier row is asked for once more by
        // project and activity, so rows added by hand without entries come back. Moving to another
        // week drops them.
        for (const items::WeekRow& row : m_table.rows) {
            table.rowFor(row.project, row.activity);
        }
    }
    m_table = std::move(table);
    fill();
}

void WeekView::fill() {
    // Keeps cellEdited from treating the items set below as user edits.
    m_filling = true;
    const QLocale locale;
    m_title->setText(tr("Week of %1").arg(locale.toString(qdate(m_table.first), QLocale::LongFormat)));
    QStringList headers{tr("Project"), tr("Activity")};
    const QDate today = qdate(now());
    for (int d = 0; d < items::kWeekDays; ++d) {
        const QDate day = qdate(m_table.day(d));
        // Day headings put the day before the month, for example "Mon 2/3".
        headers << locale.toString(day, "ddd d/M");
    }
    headers << tr("Total");
    m_grid->setHorizontalHeaderLabels(headers);
    // Today's column: a bold heading, said in its tooltip and to screen readers.
    for (int d = 0; d < items::kWeekDays; ++d) {
        QTableWidgetItem* heading = m_grid->horizontalHeaderItem(kFirstDayColumn + d);
        const bool isToday = qdate(m_table.day(d)) == today;
        QFont font = heading->font();
        font.setBold(isToday);
        heading->setFont(font);
        heading->setToolTip(isToday ? tr("Today") : QString());
        heading->setData(Qt::AccessibleTextRole, isToday ? heading->text() + tr(", today") : heading->text());
    }
    // One extra row at the bottom holds the totals.
    m_grid->setRowCount(static_cast<int>(m_table.rows.size()) + 1);
    int r = 0;
    for (const items::WeekRow& row : m_table.rows) {
        m_grid->setItem(r, 0,
                        fixedCell(QString::fromStdString(label(items::ItemKind::Project, row.project))));
        m_grid->setItem(r, 1,
                        fixedCell(QString::fromStdString(label(items::ItemKind::Activity, row.activity))));
        for (int d = 0; d < items::kWeekDays; ++d) {
            const auto& entries = row.cells[static_cast<std::size_t>(d)];
            auto* cell = new QTableWidgetItem(minutesText(row.minutes(d), true));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A cell holding a running timer gets the marker and its tooltip; otherwise a cell
            // with several entries shows their count in its tooltip.
            const bool running = std::any_of(entries.begin(), entries.end(),
                                             [](const items::WeekEntry& e) { return e.running; });
            if (running) {
                cell->setText("\u25B6 " + cell->text());
                cell->setToolTip(tr("A timer is running"));
            } else if (entries.size() > 1) {
                cell->setToolTip(tr("%1 entries").arg(entries.size()));
            }
            if (qdate(m_table.day(d)) == today) {
                // Today's column is shaded with the palette's alternate base.
                cell->setBackground(m_grid->palette().alternateBase());
            }
            m_grid->setItem(r, kFirstDayColumn + d, cell);
        }
        m_grid->setItem(r, kTotalColumn, fixedCell(minutesText(row.total(), false), true));
        ++r;
    }
    m_grid->setItem(r, 0, fixedCell(tr("Total"), true));
    m_grid->setItem(r, 1, fixedCell(QString()));
    for (int d = 0; d < items::kWeekDays; ++d) {
        m_grid->setItem(r, kFirstDayColumn + d, fixedCell(minutesText(m_table.dayTotal(d), false), true));
    }
    m_grid->setItem(r, kTotalColumn, fixedCell(minutesText(m_table.total(), false), true));
    // Right-aligns every number column in every row, including the totals cells made by fixedCell.
    for (int c = kFirstDayColumn; c <= kTotalColumn; ++c) {
        for (int row = 0; row <= r; ++row) {
            m_grid->item(row, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    // Columns are first sized to content, then the two label columns are clamped to about 22
    // average characters.
    m_grid->resizeColumnsToContents();
    // Long project and activity names are cut short (the whole name is the cell's tooltip), so the seven
    // days and the total stay in view.
    const int labelWidth = fontMetrics().averageCharWidth() * 22;
    for (int c = 0; c < kFirstDayColumn; ++c) {
        m_grid->setColumnWidth(c, std::min(m_grid->columnWidth(c), labelWidth));
    }
    // Every label cell, including those of the totals row, carries its full text as a tooltip.
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        for (int c = 0; c < kFirstDayColumn; ++c) {
            m_grid->item(row, c)->setToolTip(m_grid->item(row, c)->text());
        }
    }
    m_filling = false;
}

// Called when a day cell is edited. Edits made while fill runs are ignored, and so are edits
// outside the day columns of stored rows (labels, totals column, totals row). The typed text goes
// to a WeekEditor built from the defaults, the known codes and the duration reader, and the editor
// decides what happens.
void WeekView::cellEdited(QTableWidgetItem* cell) {
    if (m_filling || cell == nullptr) {
        return;
    }
    const int row = cell->row();
    // The day index comes from the column; for example, column 4 is day 2.
    const int day = cell->column() - kFirstDayColumn;
    if (row < 0 || static_cast<std::size_t>(row) >= m_table.rows.size() || day < 0 ||
        day >= items::kWeekDays) {
        return;
    }
    const auto setting = [this](std::string_view name) {
        return m_environment.setting ? m_environment.setting(name) : std::string();
    };
    const items::NewItemDefaults defaults = items::newItemDefaults(setting, [this] { return now(); });
    items::KnownCodes known;
    // The known codes are the lists as loadEmployees last read them.
    for (const auto& [kind, codes] : m_codes) {
        known.set(kind, codes);
    }
    const auto folder =
        m_environment.folderOfKind ? m_environment.folderOfKind(items::ItemKind::TimeEntry) : nullptr;
    // Nothing is saved without a folder; the queued reload puts the cell back to the stored value.
    if (!folder) {
        QMetaObject::invokeMethod(
            this, [this] { reload(); }, Qt::QueuedConnection);
        return;
    }
    const items::WeekEditor editor(folder, defaults, known, m_environment.readDuration);
    const std::string typed = cell->text().toStdString();
    // Without a message service every question answers Cancel, so a delete is never confirmed and
    // refusals are not shown.
    const auto say = [this](const std::string& text, host::MessageButtons buttons, host::MessageIcon icon) {
        return m_environment.messages ? m_environment.messages->messageBox(text, "Horalux", buttons, icon)
                                      : host::MessageResult::Cancel;
    };
    items::CellEdit edit;
    try {
        edit = editor.edit(m_table, static_cast<std::size_t>(row), day, typed);
        // A delete is confirmed using the cell's current minutes, and only Yes repeats the edit
        // with the confirmation flag. After No the action stays AskDelete, nothing below acts on
        // it, and the reload restores the cell.
        if (edit.action == items::CellAction::AskDelete) {
            const std::string question = items::deleteCellQuestion(
                items::hoursAndMinutes(m_table.rows[static_cast<std::size_t>(row)].minutes(day)));
            if (say(question, host::MessageButtons::YesNo, host::MessageIcon::Question) ==
                host::MessageResult::Yes) {
                edit = editor.edit(m_table, static_cast<std::size_t>(row), day, typed, true);
            }
        }
    } catch (const std::exception& e) {
        // Any exception becomes a refusal carrying its message, which is shown below.
        edit.action = items::CellAction::Refused;
        edit.message = std::string("The entry could not be saved: ") + e.what();
    }
    if (edit.action == items::CellAction::Refused) {
        say(edit.message, host::MessageButtons::Ok, host::MessageIcon::Exclamation);
    } else if (edit.action == items::CellAction::OpenEntries && m_environment.openEntries) {
        m_environment.openEntries(edit.entries);
    }
    // Later: the cell that was typed into is replaced by the reading, and it is still inside its signal.
    QMetaObject::invokeMethod(
        this, [this] { reload(); }, Qt::QueuedConnection);
}

// Adds an empty row for a typed project and activity to the shown table only; nothing is stored
// until a day cell in that row is edited. Without a message service, or when either box is
// cancelled, no row is added.
void WeekView::addRow() {
    if (!m_environment.messages) {
        return;
    }
    const auto setting = [this](std::string_view name) {
        return m_environment.setting ? m_environment.setting(name) : std::string();
    };
    // The codes are checked when a cell of the row is typed, as the form checks them on saving.
    const auto project = m_environment.messages->inputBox("Project code of the new row:", "Add row",
                                                          setting("Default_Project"));
    if (!project) {
        return;
    }
    const auto activity = m_environment.messages->inputBox("Activity code of the new row:", "Add row",
                                                           setting("Default_Activity"));
    if (!activity) {
        return;
    }
    // Nothing is read from the store here, so fill redraws the table as it now stands.
    m_table.rowFor(items::tidyCode(*project), items::tidyCode(*activity));
    fill();
}

}  // namespace horalux::desktop
