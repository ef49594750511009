// The running timer in the explorer's status bar.
#include "hosts/desktop/timerstatus.h"

#include "base/clocktime.h"
#include "base/isodate.h"
#include "hosts/desktop/qtservices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace horalux::desktop {
namespace {

// The caption counts minutes: a tick each half minute never shows a minute late by more than that.
constexpr int kTickMs = 30 * 1000;

// For each kind the record refers to, collects the codes in that kind's folder so the timer can
// check them. A kind with no folder, or no folderOfKind at all, stays unset. Read errors propagate
// to start, which catches them.
items::KnownCodes knownCodesOf(const FolderOfKind& folderOfKind, const items::TimeEntryRecord& record) {
    items::KnownCodes known;
    for (const items::ItemKind kind : items::referencedKinds(record)) {
        if (const auto folder = folderOfKind ? folderOfKind(kind) : nullptr) {
            std::vector<std::string> codes;
            for (const items::ReferenceEntry& entry : items::readReferenceEntries(*folder, kind)) {
                codes.push_back(entry.code);
            }
            known.set(kind, std::move(codes));
        }
    }
    return known;
}

}  // namespace

// An injected clock wins; without one, the system time is used.
base::DateTime TimerPanel::now() const {
    return m_environment.clock ? m_environment.clock() : base::systemNow();
}

// Without a setting function the employee is "", and that is what runningFor is asked for.
std::string TimerPanel::employee() const {
    return m_environment.setting ? m_environment.setting("Default_Employee") : std::string();
}

// Reset first, so that a failed read leaves no stale timer shown.
void TimerPanel::refresh() {
    m_running.reset();
    try {
        if (const auto folder = m_environment.folderOfKind
                                    ? m_environment.folderOfKind(items::ItemKind::TimeEntry)
                                    : nullptr) {
            m_running = items::Timers(folder).runningFor(employee());
        }
    } catch (const std::exception&) {
        // A store that cannot be read shows no timer; the next change or tick tries again.
    }
}

// The codes part is project and activity joined by a space and tidied; when nothing is left of
// them, it is dropped whole. Elapsed time is measured to now() at each call, so the caption
// advances only when it is asked for again.
std::string TimerPanel::caption() const {
    if (!m_running) {
        return {};
    }
    const std::string codes = items::tidyCode(m_running->record.project + " " + m_running->record.activity);
    return "\u25B6 " + (codes.empty() ? std::string() : codes + " ") +
           items::hoursAndMinutes(items::elapsedMinutes(m_running->start, now()));
}

std::string TimerPanel::toolTip() const {
    if (!m_running) {
        return "No timer is running";
    }
    std::string text = "Running since " + base::formatClockTime(m_running->start) + " on " +
                       base::formatIsoDate(m_running->start);
    if (!m_running->record.employee.empty()) {
        text += " (" + m_running->record.employee + ")";
    }
    // The warning clause is added only past kLongTimerMinutes.
    if (overlong()) {
        text +=
            "; longer than " + items::hoursAndMinutes(items::kLongTimerMinutes) + " hours: was it forgotten?";
    }
    return text;
}

// Strictly longer than the limit; a timer exactly at the limit is not overlong.
bool TimerPanel::overlong() const {
    return m_running && items::elapsedMinutes(m_running->start, now()) > items::kLongTimerMinutes;
}

// Builds a record from the user's Default_ settings with now() as the clock, then asks Timers to
// start it against the known codes. The first validation error is reported ahead of outcome.error.
// Every path that reaches the store rereads it afterwards.
std::string TimerPanel::start() {
    const auto setting = [this](std::string_view name) {
        return m_environment.setting ? m_environment.setting(name) : std::string();
    };
    const items::NewItemDefaults defaults = items::newItemDefaults(setting, [this] { return now(); });
    items::TimeEntryRecord record;
    record.applyDefaults(defaults);
    try {
        const auto folder =
            m_environment.folderOfKind ? m_environment.folderOfKind(items::ItemKind::TimeEntry) : nullptr;
        if (!folder) {
            return "The time entries folder cannot be found.";
        }
        const items::TimerOutcome outcome = items::Timers(folder).start(
            record, defaults.now, knownCodesOf(m_environment.folderOfKind, record));
        // Reread before the outcome is judged, so the panel matches the store whether or not the
        // start succeeded.
        refresh();
        if (!outcome.errors.empty()) {
            return "The timer was not started: " + outcome.errors.front().message;
        }
        return outcome.error;
    } catch (const std::exception& e) {
        // The reread also happens after an exception, so the panel shows whatever the store now
        // holds.
        refresh();
        return std::string("The timer was not started: ") + e.what();
    }
}

// Rereads first, so the stop acts on the timer as the store has it now, even when another desktop
// already stopped it; with none running, it returns "" and writes nothing.
std::string TimerPanel::stop() {
    refresh();
    if (!m_running) {
        return {};
    }
    try {
        const items::TimerOutcome outcome = items::Timers::stop(*m_running, now(), std::nullopt);
        refresh();
        if (!outcome.errors.empty()) {
            return "The timer was not stopped: " + outcome.errors.front().message;
        }
        // On success the stopped entry's note is passed on; without a stopped entry, the outcome's
        // error is.
        return outcome.stopped ? outcome.stopped->note : outcome.error;
    } catch (const std::exception& e) {
        refresh();
        return std::string("The timer was not stopped: ") + e.what();
    }
}

// The repeating tick only redraws from the panel's last read and does not reread the store;
// refresh rereads it.
TimerStatusWidget::TimerStatusWidget(TimerEnvironment environment, std::shared_ptr<host::TimerService> timers,
                                     std::shared_ptr<host::MessageService> messages, QWidget* parent)
    : QWidget(parent),
      m_panel(std::move(environment)),
      m_timers(std::move(timers)),
      m_messages(std::move(messages)) {
    setObjectName("timerStatus");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName("timerCaption");
    m_label->setAutoFillBackground(true);
    m_button = new QToolButton(this);
    m_button->setObjectName("timerButton");
    layout->addWidget(m_label);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &TimerStatusWidget::startOrStop);
    // Without an injected timer service the Qt one is used, so the tick always exists.
    if (!m_timers) {
        m_timers = std::make_shared<QtTimerService>();
    }
    m_tick = m_timers->startRepeating(kTickMs, [this] { showTimer(); });
    refresh();
}

// The tick's callback captures this, so it is stopped here, before the label and button it draws
// on are gone.
TimerStatusWidget::~TimerStatusWidget() {
    if (m_tick) {
        m_tick->stop();
    }
}

void TimerStatusWidget::refresh() {
    m_panel.refresh();
    showTimer();
}

// Draws the panel's current state without reading the store.
void TimerStatusWidget::showTimer() {
    const bool running = m_panel.running();
    m_label->setText(QString::fromStdString(m_panel.caption()));
    // The caption is hidden while no timer runs; the button stays and offers to start one.
    m_label->setVisible(running);
    m_label->setToolTip(QString::fromStdString(m_panel.toolTip()));
    m_label->setAccessibleName(running ? tr("Running timer") : QString());
    // Warning colours for a timer most likely forgotten.
    m_label->setStyleSheet(m_panel.overlong() ? "QLabel { background: #fff3cd; color: #8a4b00; }"
                                              : QString());
    m_button->setText(running ? tr("Stop timer") : tr("Start timer"));
    m_button->setAccessibleName(m_button->text());
    m_button->setToolTip(running ? tr("Stop the running timer and save its minutes")
                                 : tr("Start a timer with your default project and activity"));
}

// The choice follows the panel's last read. stop rereads before acting, while start simply starts
// a new timer. timerChanged is emitted even when the action failed, so listeners reload either
// way. Any non-empty text, whether error or note, is shown with the information icon.
void TimerStatusWidget::startOrStop() {
    const std::string said = m_panel.running() ? m_panel.stop() : m_panel.start();
    showTimer();
    emit timerChanged();
    // Without a message service the text is dropped.
    if (!said.empty() && m_messages) {
        m_messages->messageBox(said, "Horalux", host::MessageButtons::Ok, host::MessageIcon::Information);
    }
}

}  // namespace horalux::desktop
