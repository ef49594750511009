// Start timer / Stop timer on the time entry form (Ctrl+Shift+S): the entry itself becomes the running
// timer, saved at once, and stopping it saves its minutes.
#include "hosts/desktop/formmodels/timeentrymodel.h"
#include "hosts/desktop/forms/formview.h"
#include "hosts/desktop/forms/inspectorwindow.h"

#include <QAction>
#include <QStatusBar>
#include <QToolBar>

namespace horalux::desktop {

// Only a time entry form gets the timer action, so other models return before any action is made.
// Adding it to the window as well as the toolbar keeps its shortcut working anywhere in the
// window.
void InspectorWindow::addTimerAction(QToolBar* toolbar) {
    auto* entry = dynamic_cast<TimeEntryModel*>(m_model.get());
    if (entry == nullptr) {
        return;
    }
    m_timerAction = new QAction(this);
    m_timerAction->setObjectName(QStringLiteral("actTimer"));
    m_timerAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(m_timerAction, &QAction::triggered, this, [this] { startOrStopTimer(); });
    toolbar->addSeparator();
    toolbar->addAction(m_timerAction);
    addAction(m_timerAction);
    // Sets the caption and tooltip from the entry's running state. It runs now and after every
    // itemSaved, which startOrStopTimer emits after each successful start or stop, so the caption
    // flips each time.
    const auto follow = [this, entry] {
        const QString text = entry->timerRunning() ? tr("Stop timer") : tr("Start timer");
        m_timerAction->setText(text);
        m_timerAction->setToolTip(text + " (" + m_timerAction->shortcut().toString(QKeySequence::NativeText) +
                                  ")");
    };
    follow();
    if (QWidget* button = toolbar->widgetForAction(m_timerAction)) {
        button->setObjectName(QStringLiteral("btnTimer"));
    }
    // Keeps the toolbar button's accessible name equal to the action's current caption.
    connect(m_timerAction, &QAction::changed, this, [this, toolbar] {
        if (QWidget* button = toolbar->widgetForAction(m_timerAction)) {
            button->setAccessibleName(m_timerAction->text());
        }
    });
    connect(this, &InspectorWindow::itemSaved, this, follow);
    follow();
}

void InspectorWindow::startOrStopTimer() {
    auto* entry = dynamic_cast<TimeEntryModel*>(m_model.get());
    if (entry == nullptr) {
        return;
    }
    // Leaving every field first tidies the typed texts, so the entry saved by the timer holds
    // them.
    m_view->finishAll();
    std::string note;
    // The direction is read before the call, because the call changes timerRunning() and the
    // status messages must name what was tried.
    const bool stopping = entry->timerRunning();
    const SaveResult result = stopping ? entry->stopTimer(&note) : entry->startTimer();
    m_view->refresh();
    // Passing the result's errors, even an empty list, replaces any messages from an earlier
    // attempt.
    m_view->showErrors(result.errors);
    if (!result.saved) {
        // The first field message is preferred; with no field errors, the model's failure text
        // explains the refusal.
        const std::string why = !result.errors.empty() ? result.errors.front().message : result.failure;
        statusBar()->showMessage((stopping ? tr("Timer not stopped: ") : tr("Timer not started: ")) +
                                 QString::fromStdString(why));
        return;
    }
    // A note filled in by stopTimer replaces the standard "stopped" message.
    statusBar()->showMessage(
        note.empty() ? (stopping ? tr("Timer stopped and saved.") : tr("Timer started; the entry is saved."))
                     : QString::fromStdString(note));
    updateTitle();
    emit itemSaved();
}

}  // namespace horalux::desktop
