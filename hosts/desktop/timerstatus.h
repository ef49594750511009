// The explorer's running timer: a plain panel state (the employee's running timer, its caption, start and
// stop) and the thin status-bar widget over it, updated each minute through the injected timer service
// and whenever the store changes, so every desktop on the store sees a timer another one started.
#pragma once

#include "addin/host/uiservices.h"
#include "addin/items/timer.h"
#include "base/clock.h"
#include "hosts/desktop/folderkind.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QToolButton;

namespace horalux::desktop {

struct TimerEnvironment {
    FolderOfKind folderOfKind;
    // A user-scope setting ("" when absent): the Default_ values a started timer takes.
    std::function<std::string(std::string_view)> setting;
    base::Clock clock;  // empty: the local time
};

class TimerPanel {
  public:
    explicit TimerPanel(TimerEnvironment environment) : m_environment(std::move(environment)) {}

    // Reads the default employee's running timer again.
    void refresh();
    bool running() const { return m_running.has_value(); }
    // "▶ P101 DEV 1:24" while a timer runs; "" otherwise.
    std::string caption() const;
    // "Running since 9:00 on 2026-03-02 (E1)".
    std::string toolTip() const;
    // Longer than twelve hours: most likely forgotten.
    bool overlong() const;
    // Starts a timer with the user's defaults (stopping the running one); what went wrong, or "".
    std::string start();
    // Stops the running timer now; what went wrong, or a note about the stop (a timer past midnight).
    std::string stop();

  private:
    base::DateTime now() const;
    std::string employee() const;

    TimerEnvironment m_environment;
    std::optional<items::RunningTimer> m_running;
};

class TimerStatusWidget : public QWidget {
    Q_OBJECT
  public:
    TimerStatusWidget(TimerEnvironment environment, std::shared_ptr<host::TimerService> timers,
                      std::shared_ptr<host::MessageService> messages, QWidget* parent = nullptr);
    ~TimerStatusWidget() override;

    TimerPanel& panel() { return m_panel; }

  public slots:
    // Reads the timer again and shows it.
    void refresh();
    void startOrStop();

  signals:
    // A timer was started or stopped here: the list shows the entry.
    void timerChanged();

  private:
    void showTimer();

    TimerPanel m_panel;
    std::shared_ptr<host::TimerService> m_timers;
    std::shared_ptr<host::MessageService> m_messages;
    std::unique_ptr<host::Timer> m_tick;
    QLabel* m_label = nullptr;
    QToolButton* m_button = nullptr;
};

}  // namespace horalux::desktop
