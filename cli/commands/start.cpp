// horalux start: a timer saved at once as a running time entry; an employee's running timer stops first.
#include "addin/settings/settingsstore.h"
#include "base/clocktime.h"
#include "base/isodate.h"
#include "cli/commands/reportrun.h"
#include "cli/commands/timercommands.h"

#include <iostream>
#include <memory>

namespace horalux::cli {
namespace {

struct StartOptions {
    std::string project;
    std::string activity;
    std::string employee;
    std::string purpose;
    bool billable = false;
    bool force = false;
};

// Defaults are applied to the record before the known codes are looked up, so a project, activity
// or employee taken from the Default_ settings is checked against its list just like one typed on
// the command line.
void start(const StartOptions& o) {
    const items::NewItemDefaults defaults = newItemDefaults();
    items::TimeEntryRecord record;
    record.project = o.project;
    record.activity = o.activity;
    record.employee = o.employee;
    record.billable = o.billable;
    record.purpose = o.purpose;
    record.applyDefaults(defaults);
    StoreSession session;
    // targetFolder, not folder: it refuses when a store listed before the one named in the folder
    // path could not be opened, so the new running entry is not written into another store of the
    // same name.
    const auto folder = session.targetFolder(items::folderKeyOf(items::ItemKind::TimeEntry));
    // With --force the code lists are never read, and Timers gets an empty KnownCodes.
    const items::KnownCodes known =
        o.force ? items::KnownCodes{} : knownCodes(session, items::referencedKinds(record));
    // The one call both starts the timer at defaults.now and stops this employee's running timer,
    // if there is one; that stopped timer comes back in outcome.stopped.
    const items::TimerOutcome outcome = items::Timers(folder).start(record, defaults.now, known);
    // The list of problems is refused before the single error is checked; either one ends the
    // command with nothing printed.
    refuseProblems(outcome.errors);
    if (!outcome.error.empty()) {
        throw CommandError(outcome.error);
    }
    // Printed only when starting this timer stopped an earlier one, so the user sees the minutes
    // it was given.
    if (outcome.stopped) {
        std::cout << "Stopped " << outcome.stopped->record.project << " " << outcome.stopped->record.activity
                  << " at " << base::formatClockTime(outcome.stopped->stop) << " ("
                  << items::hoursAndMinutes(outcome.stopped->record.durationMinutes) << ").\n";
    }
    std::cout << "Started " << timerText(*outcome.started, defaults.now) << forEmployee(record.employee)
              << ".\n";
}

}  // namespace

// An empty --employee falls back to the user-scope Default_Employee setting, which may itself be
// empty; "E01" is returned as it is.
std::string employeeOrDefault(std::string_view given) {
    return given.empty() ? settings::ReadSetting(host::SettingsScope::User, "Default_Employee")
                         : std::string(given);
}

// For example, "E01" gives " for E01", and an empty code gives nothing, so the messages read "...
// since 9:00." with no employee.
std::string forEmployee(std::string_view employee) {
    return employee.empty() ? std::string() : " for " + std::string(employee);
}

// For example, project "P1" and activity "DEV" give "P1 DEV" before tidyCode. When both are empty
// the text is a lone space, which becomes "(no project)". The ISO date is added only when the
// timer's start falls on a different calendar day from now, such as a timer left running since
// yesterday.
std::string timerText(const items::RunningTimer& timer, base::DateTime now) {
    std::string text = timer.record.project + " " + timer.record.activity;
    text = text == " " ? std::string("(no project)") : items::tidyCode(text);
    text += " since ";
    if (std::chrono::floor<std::chrono::days>(timer.start) != std::chrono::floor<std::chrono::days>(now)) {
        text += base::formatIsoDate(timer.start) + " ";
    }
    return text + base::formatClockTime(timer.start);
}

// The options live in a shared_ptr because CLI11 writes into them while parsing and the callback
// runs later, after this function has returned.
void registerStartCommand(CLI::App& app) {
    auto o = std::make_shared<StartOptions>();
    CLI::App* command = app.add_subcommand(
        "start", "Start a timer: a time entry saved now and marked running (stops your running one)");
    command->add_option("--project", o->project, "Project code; default: Default_Project");
    command->add_option("--activity", o->activity, "Activity code; default: Default_Activity");
    command->add_option("--employee", o->employee, "Employee code; default: Default_Employee");
    command->add_option("--purpose", o->purpose, "What the work is");
    command->add_flag("--billable", o->billable, "Billable to the customer");
    command->add_flag("--force", o->force, "Record codes that are not in their lists");
    command->callback([o] { start(*o); });
}

}  // namespace horalux::cli
