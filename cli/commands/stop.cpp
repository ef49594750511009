// horalux stop: the running timer becomes a time entry of the minutes from its start to now (or --at).
#include "base/clocktime.h"
#include "cli/commands/reportrun.h"
#include "cli/commands/timercommands.h"

#include <iostream>
#include <memory>

namespace horalux::cli {
namespace {

struct StopOptions {
    std::string at;
    std::string employee;
};

// --at is read before the profile is opened, so a bad time fails at once with exit code 2 and no
// store is touched.
void stop(const StopOptions& o) {
    std::optional<int> at;
    if (!o.at.empty()) {
        // An empty optional means the text could not be read as a start time.
        at = items::readStartTime(o.at);
        if (!at) {
            throw CommandError("--at: " + items::notAStartTimeMessage(o.at), 2);
        }
    }
    const std::string employee = employeeOrDefault(o.employee);
    const base::DateTime now = localNow();
    StoreSession session;
    const auto folder = session.folder(items::folderKeyOf(items::ItemKind::TimeEntry));
    // Only the employee's own running timer is stopped. With none, the command fails with the same
    // message that status gives.
    const auto running = items::Timers(folder).runningFor(employee);
    if (!running) {
        throw CommandError("no timer is running" + forEmployee(employee));
    }
    // Timers::stop works from the running timer found above. Its error concerns the stop time, so
    // it is reported as a --at usage error with code 2, before the list of problems is refused.
    const items::TimerOutcome outcome = items::Timers::stop(*running, now, at);
    if (!outcome.error.empty()) {
        throw CommandError("--at: " + outcome.error, 2);
    }
    refuseProblems(outcome.errors);
    // timerText uses the timer as it ran, with its start, while the stop time and minutes come
    // from the outcome.
    std::cout << "Stopped " << timerText(*running, now) << " at "
              << base::formatClockTime(outcome.stopped->stop) << ": "
              << items::hoursAndMinutes(outcome.stopped->record.durationMinutes) << ".\n";
    // A note from the stop is shown with a hint that --at can set the stop time by hand.
    if (!outcome.stopped->note.empty()) {
        std::cout << outcome.stopped->note << " (Or stop it with --at H:MM.)\n";
    }
}

}  // namespace

void registerStopCommand(CLI::App& app) {
    auto o = std::make_shared<StopOptions>();
    CLI::App* command = app.add_subcommand("stop", "Stop your running timer and save its minutes");
    command->add_option("--at", o->at, "The time you stopped (H:MM); default: now");
    command->add_option("--employee", o->employee, "Employee code; default: Default_Employee");
    command->callback([o] { stop(*o); });
}

}  // namespace horalux::cli
