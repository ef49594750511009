// horalux status: the running timer and today's total; exit code 1 when no timer runs.
#include "cli/commands/reportrun.h"
#include "cli/commands/timercommands.h"

#include <iostream>
#include <memory>

namespace horalux::cli {
namespace {

// The total for today is printed before the missing timer is reported, so `status` with no timer
// still shows today's hours and then exits with the CommandError's code.
void status(const std::string& given) {
    const std::string employee = employeeOrDefault(given);
    const base::DateTime now = localNow();
    StoreSession session;
    // Only reads, so folder() is enough here; an unopened store earlier in the profile does not
    // stop it.
    const auto folder = session.folder(items::folderKeyOf(items::ItemKind::TimeEntry));
    const auto running = items::Timers(folder).runningFor(employee);
    if (running) {
        // The elapsed minutes run from the timer's start to now. Above kLongTimerMinutes a warning
        // suggests the timer was forgotten and points to stop --at.
        const std::int64_t elapsed = items::elapsedMinutes(running->start, now);
        std::cout << "Running: " << timerText(*running, now) << ", " << items::hoursAndMinutes(elapsed)
                  << " so far" << forEmployee(employee) << ".\n";
        if (elapsed > items::kLongTimerMinutes) {
            std::cout << "Warning: this timer has run for more than "
                      << items::hoursAndMinutes(items::kLongTimerMinutes)
                      << " hours; stop it with horalux stop --at H:MM if it was forgotten.\n";
        }
    }
    // dayTotalMinutes sums the employee's minutes in the time-entry folder for now's day, using
    // the session's regional settings.
    std::cout << "Today: "
              << items::hoursAndMinutes(items::dayTotalMinutes(*folder, now, employee, session.regional()))
              << forEmployee(employee) << ".\n";
    if (!running) {
        throw CommandError("no timer is running" + forEmployee(employee));
    }
}

}  // namespace

void registerStatusCommand(CLI::App& app) {
    auto employee = std::make_shared<std::string>();
    CLI::App* command =
        app.add_subcommand("status", "Print your running timer and today's total (exit code 1: none runs)");
    command->add_option("--employee", *employee, "Employee code; default: Default_Employee");
    command->callback([employee] { status(*employee); });
}

}  // namespace horalux::cli
