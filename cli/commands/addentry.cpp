// horalux add time | expense: entries as the entry forms make them. What is not given takes the user's
// default setting, and typed durations and start times go through the forms' own services.
#include "addin/core/durationservices.h"
#include "addin/host/itemclasses.h"
#include "addin/host/itemfields.h"
#include "addin/settings/settingsstore.h"
#include "cli/commands/addcommands.h"
#include "cli/commands/storesession.h"

#include <ctime>
#include <memory>
#include <vector>

namespace horalux::cli {
namespace {

std::string orDefault(const std::string& given, std::string_view setting) {
    return !given.empty() ? given : settings::ReadSetting(host::SettingsScope::User, setting);
}

struct TimeOptions {
    std::string date;
    std::string start;
    std::string duration;
    std::string project;
    std::string activity;
    std::string employee;
    std::string purpose;
    bool billable = false;
    bool force = false;
};

struct ExpenseOptions {
    std::string date;
    std::string project;
    std::string employee;
    std::vector<std::string> lines;
    bool force = false;
};

struct ExpenseLine {
    std::string type;
    double amount = 0.0;
    double count = 1.0;
    bool billable = false;
    std::string purpose;
};

ExpenseLine parseLine(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (parts.size() < 4) {
        const auto colon = text.find(':', from);
        if (colon == std::string::npos) {
            break;
        }
        parts.push_back(text.substr(from, colon - from));
        from = colon + 1;
    }
    parts.push_back(text.substr(from));
    if (parts.size() < 2 || parts[0].empty()) {
        throw CommandError("--line \"" + text + "\": expected TYPE:AMOUNT[:COUNT[:billable[:PURPOSE]]]", 2);
    }
    ExpenseLine line;
    line.type = parts[0];
    line.amount = parseCliNumber(parts[1], "--line amount");
    if (parts.size() > 2 && !parts[2].empty()) {
        line.count = parseCliNumber(parts[2], "--line count");
    }
    if (parts.size() > 3) {
        line.billable = parseCliYesNo(parts[3], "--line billable");
    }
    if (parts.size() > 4) {
        line.purpose = parts[4];
    }
    return line;
}

void addExpense(const ExpenseOptions& o) {
    const base::DateTime date = parseCliDate(o.date, "--date");
    if (o.lines.empty() || o.lines.size() > static_cast<std::size_t>(host::kExpenseLines)) {
        throw CommandError("an expense has one to ten --line options", 2);
    }
    std::vector<ExpenseLine> lines;
    for (const std::string& text : o.lines) {
        lines.push_back(parseLine(text));
    }
    StoreSession session;
    const std::string project = orDefault(o.project, "Default_Project");
    const std::string employee = orDefault(o.employee, "Default_Employee");
    session.checkReference("Projects", "project", project, o.force);
    session.checkReference("Employees", "employee", employee, o.force);
    for (const ExpenseLine& line : lines) {
        session.checkReference("ExpenseTypes", "expense type", line.type, o.force);
    }
    auto item = session.folder("Expenses")->Items()->Add(host::kExpenseClass);
    item->setStart(date);
    auto properties = item->UserProperties();
    properties->Add(host::kProjectField, host::PropertyType::Text)->setValue(project);
    properties->Add(host::kEmployeeField, host::PropertyType::Text)->setValue(employee);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const host::ExpenseLineFields line = host::expenseLineFields(static_cast<int>(n));
        properties->Add(line.amount, host::PropertyType::Number)->setValue(lines[n].amount);
        properties->Add(line.count, host::PropertyType::Number)->setValue(lines[n].count);
        properties->Add(line.billable, host::PropertyType::YesNo)->setValue(lines[n].billable);
        properties->Add(line.expenseType, host::PropertyType::Text)->setValue(lines[n].type);
        properties->Add(line.billPurpose, host::PropertyType::Text)->setValue(lines[n].purpose);
    }
    item->Save();
}

// "none" (or nothing) stands for the current time, as on the entry form.
std::string currentClockTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_hour) + ":" + (local.tm_min < 10 ? "0" : "") +
           std::to_string(local.tm_min);
}

// The typed duration, else the Default_Duration setting; with neither, no time, as on the entry form.
std::int32_t entryDuration(const std::string& typed) {
    if (!typed.empty()) {
        return parseCliDuration(typed, "--duration");
    }
    const std::string setting = settings::ReadSetting(host::SettingsScope::User, "Default_Duration");
    return setting.empty() ? 0 : parseCliDuration(setting, "the Default_Duration setting");
}

void addTime(const TimeOptions& o) {
    const base::DateTime date = parseCliDate(o.date, "--date");
    StoreSession session;
    std::string start = orDefault(o.start, "Default_StartTime");
    if (start.empty() || start == "none") {
        start = currentClockTime();
    }
    const int minutes = parseCliTime(core::strGetStartTime(start, session.regional()), "start time");
    const std::int32_t duration = entryDuration(o.duration);
    const std::string project = orDefault(o.project, "Default_Project");
    const std::string activity = orDefault(o.activity, "Default_Activity");
    const std::string employee = orDefault(o.employee, "Default_Employee");
    session.checkReference("Projects", "project", project, o.force);
    session.checkReference("Activities", "activity", activity, o.force);
    session.checkReference("Employees", "employee", employee, o.force);
    auto item = session.folder("TimeEntries")->Items()->Add(host::kTimeEntryClass);
    item->setStart(date + std::chrono::minutes{minutes});
    item->setDuration(duration);
    auto properties = item->UserProperties();
    properties->Add("Project", host::PropertyType::Text)->setValue(project);
    properties->Add("Activity", host::PropertyType::Text)->setValue(activity);
    properties->Add("Employee", host::PropertyType::Text)->setValue(employee);
    properties->Add("Billable", host::PropertyType::YesNo)->setValue(o.billable);
    properties->Add("Purpose", host::PropertyType::Text)->setValue(o.purpose);
    item->Save();
}

void addTimeCommand(CLI::App& add) {
    auto o = std::make_shared<TimeOptions>();
    CLI::App* command = add.add_subcommand("time", "Add a time entry");
    command->add_option("--date", o->date, "The day (YYYY-MM-DD)")->required();
    command->add_option("--start", o->start, "Start time (H:MM); default: the Default_StartTime setting");
    command->add_option("--duration", o->duration, "Duration as typed (90, 1,5h); default: Default_Duration");
    command->add_option("--project", o->project, "Project code; default: Default_Project");
    command->add_option("--activity", o->activity, "Activity code; default: Default_Activity");
    command->add_option("--employee", o->employee, "Employee code; default: Default_Employee");
    command->add_flag("--billable", o->billable, "Billable to the customer");
    command->add_option("--purpose", o->purpose, "What the work was");
    command->add_flag("--force", o->force, "Record codes that are not in their lists");
    command->callback([o] { addTime(*o); });
}

}  // namespace

void addEntryCommands(CLI::App& add) {
    addTimeCommand(add);
    auto o = std::make_shared<ExpenseOptions>();
    CLI::App* command = add.add_subcommand("expense", "Add an expense with up to ten lines");
    command->add_option("--date", o->date, "The day (YYYY-MM-DD)")->required();
    command->add_option("--project", o->project, "Project code; default: Default_Project");
    command->add_option("--employee", o->employee, "Employee code; default: Default_Employee");
    command
        ->add_option("--line", o->lines, "TYPE:AMOUNT[:COUNT[:billable[:PURPOSE]]] (repeat for more lines)")
        ->required();
    command->add_flag("--force", o->force, "Record codes that are not in their lists");
    command->callback([o] { addExpense(*o); });
}

}  // namespace horalux::cli
