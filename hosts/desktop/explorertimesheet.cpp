// The explorer's running timer (status bar and toolbar) and its week view of the time entries folder.
#include "addin/core/typedinput.h"
#include "hosts/desktop/explorerwindow.h"
#include "hosts/desktop/timerstatus.h"
#include "hosts/desktop/weekview.h"

#include <QAction>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>

namespace horalux::desktop {

// Wires a running timer and a week timesheet into the explorer window. setUpTimesheet puts a
// TimerStatusWidget in the status bar and adds a toolbar action that starts or stops it. The
// action's caption and tooltip follow the timer's running state. It also adds a WeekView as
// another page of the folder contents stack and reads the remembered week choice. The Week command
// toggles and saves that choice; showListOrWeek then swaps between the item list and the week
// view, but only when one of those two is already shown. timesheetStoreChanged runs after store
// writes to re-read the timer and reload a visible week.
void ExplorerWindow::setUpTimesheet() {
    TimerEnvironment timer;
    timer.folderOfKind = m_services.list.folderOfKind;
    timer.setting = m_services.list.setting;
    timer.clock = m_services.clock;
    m_timer = new TimerStatusWidget(std::move(timer), m_services.timers, m_services.messages, this);
    statusBar()->addPermanentWidget(m_timer);

    auto* toolBar = addToolBar(tr("Timer"));
    toolBar->setObjectName("timerToolBar");
    m_timerAction = toolBar->addAction(tr("Start timer"));
    m_timerAction->setObjectName("timerAction");
    connect(m_timerAction, &QAction::triggered, m_timer, &TimerStatusWidget::startOrStop);
    // The lambda is copied into the timerChanged handler below, so the first setup and every later
    // change set caption and tooltip the same way, from the panel's running state.
    const auto follow = [this] {
        const bool running = m_timer->panel().running();
        m_timerAction->setText(running ? tr("Stop timer") : tr("Start timer"));
        m_timerAction->setToolTip(running ? tr("Stop the running timer and save its minutes")
                                          : tr("Start a timer with your default project and activity"));
    };
    // Run once so a timer already running when the window opens shows "Stop timer" at once.
    follow();
    connect(m_timer, &TimerStatusWidget::timerChanged, this, [this, follow] {
        follow();
        // Besides the caption, the folder tree, the list and the timer state are read again, so
        // the views show what the start or stop changed.
        refresh();
    });

    WeekEnvironment week;
    week.folderOfKind = m_services.list.folderOfKind;
    week.setting = m_services.list.setting;
    week.regional = m_services.list.regional;
    week.clock = m_services.clock;
    week.messages = m_services.messages;
    week.readDuration = [](std::string_view text) -> std::optional<std::int64_t> {
        return core::readTypedDuration(text);
    };
    // Each entry goes to openItem in turn; without an openItem service the entries are skipped
    // without a message.
    week.openEntries = [this](const std::vector<std::shared_ptr<host::Item>>& entries) {
        for (const auto& entry : entries) {
            if (m_services.openItem) {
                m_services.openItem(entry);
            }
        }
    };
    m_week = new WeekView(std::move(week), m_folderContents);
    m_folderContents->addWidget(m_week);
    // Only the exact text "1" chooses the week; a missing readSetting, an empty value or anything
    // else means the list.
    m_weekChosen = m_services.readSetting && m_services.readSetting(kWeekViewSetting) == "1";
}

void ExplorerWindow::addTimesheetCommands() {
    // Same View menu id as in addHostCommands, which calls this right after adding Refresh, so
    // Week follows Refresh in that menu.
    constexpr std::int32_t kView = 30004;
    addCommand(kView, "&Week", "Show the time entries as a week timesheet (again: as a list)",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W), [this] { setWeekChosen(!m_weekChosen); });
}

void ExplorerWindow::setWeekChosen(bool on) {
    m_weekChosen = on;
    if (m_services.writeSetting) {
        // Saved on every toggle, so the next start opens on the same choice through
        // setUpTimesheet.
        m_services.writeSetting(kWeekViewSetting, on ? "1" : "0");
    }
    showListOrWeek();
}

void ExplorerWindow::showListOrWeek() {
    if (m_folderContents->currentWidget() != m_itemView && m_folderContents->currentWidget() != m_week) {
        return;  // a home page
    }
    // The week view is only for a time entry folder. With the choice on, other folders still show
    // the list, and coming back to time entries shows the week again without the setting changing.
    const bool week = m_weekChosen && m_list->kind() == items::ItemKind::TimeEntry;
    if (week) {
        // Reloaded before it is shown, so the week never appears with rows from the last time it
        // was visible.
        m_week->reload();
    }
    m_folderContents->setCurrentWidget(week ? static_cast<QWidget*>(m_week) : m_itemView);
}

void ExplorerWindow::timesheetStoreChanged() {
    // The timer is read from the store again before the caption is taken from its running state.
    m_timer->refresh();
    m_timerAction->setText(m_timer->panel().running() ? tr("Stop timer") : tr("Start timer"));
    // A hidden week is not reloaded here; showListOrWeek reloads it when it is shown next.
    if (m_folderContents->currentWidget() == m_week) {
        m_week->reload();
    }
}

}  // namespace horalux::desktop
