// horalux add time | expense: entries as the entry forms make them. What is not given takes the user's
// default setting; typed durations are read by the add-in's duration reader, start times by the records' one.
#include "addin/core/typedinput.h"
#include "cli/commands/addcommands.h"

#include <memory>
#include <vector>

namespace horalux::cli {
namespace {

// Kept as typed text, so an empty field means the option was not given and the default can take
// its place in addTime.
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

// TYPE:AMOUNT[:COUNT[:billable[:PURPOSE]]]; the purpose may hold colons.
items::ExpenseLine parseLine(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    // At most four colons are split off from the left, so the fifth part keeps any later colons:
    // "A:1:2:x:p:q" gives A, 1, 2, x and "p:q".
    while (parts.size() < 4) {
        const auto colon = text.find(':', from);
        if (colon == std::string::npos) {
            break;
        }
        parts.push_back(text.substr(from, colon - from));
        from = colon + 1;
    }
    // The text after the last split colon is always added, so a line with no colon gives one part
    // and is refused just below.
    parts.push_back(text.substr(from));
    if (parts.size() < 2 || parts[0].empty()) {
        throw CommandError("--line \"" + text + "\": expected TYPE:AMOUNT[:COUNT[:billable[:PURPOSE]]]", 2);
    }
    items::ExpenseLine line;
    line.expenseType = parts[0];
    line.amount = readCliNumber(parts[1], "--line amount");
    // An empty COUNT, as in "TAXI:30::x", leaves the line's count at its default instead of being
    // read as a number.
    if (parts.size() > 2 && !parts[2].empty()) {
        line.count = readCliNumber(parts[2], "--line count");
    }
    if (parts.size() > 3) {
        line.billable = parseCliYesNo(parts[3], "--line billable");
    }
    if (parts.size() > 4) {
        line.billPurpose = parts[4];
    }
    return line;
}

// The date and the lines are read first, the missing project and employee then come from the
// defaults, and the store is opened only after the first check.
void addExpense(const ExpenseOptions& o) {
    items::ExpenseRecord record;
    record.day = parseCliDate(o.date, "--date");
    // record.lines has a fixed number of slots, and the error message puts it at ten; slots past
    // the given lines keep their default values.
    if (o.lines.empty() || o.lines.size() > record.lines.size()) {
        throw CommandError("an expense has one to ten --line options", 2);
    }
    for (std::size_t n = 0; n < o.lines.size(); ++n) {
        record.lines[n] = parseLine(o.lines[n]);
    }
    record.project = o.project;
    record.employee = o.employee;
    // This runs after the typed fields are copied in, so the defaults meet what was given rather
    // than blank fields.
    record.applyDefaults(newItemDefaults());
    refuseProblems(record.validate({}));
    constexpr items::ItemKind kind = items::ItemKind::Expense;
    StoreSession session;
    const auto target = session.targetFolder(items::folderKeyOf(kind));
    if (!o.force) {
        refuseProblems(record.validate(knownCodes(session, items::referencedKinds(record))));
    }
    auto item = target->Items()->Add(items::kindDef(kind).messageClass);
    record.write(*item);
    item->Save();
}

// The minutes of a typed duration, read strictly: what the duration grammar does not understand whole is
// refused rather than guessed. The limits are the record's.
std::int32_t readCliDuration(std::string_view text, std::string_view what) {
    // An empty optional means the grammar did not understand the text as a whole, and that is
    // refused rather than guessed.
    if (const auto minutes = core::readTypedDuration(text)) {
        return *minutes;
    }
    throw CommandError(std::string(what) + ": \"" + std::string(text) +
                           "\" is not a duration; expected minutes or a number of 0 or more with a unit m, h "
                           "or d, such as 90, 1,5h, \"30 min\" or \"0.5 days\"",
                       2);
}

// The defaults are read once and serve both the duration and the start time, so one clock reading
// gives the now used in the start time below.
void addTime(const TimeOptions& o) {
    const items::NewItemDefaults defaults = newItemDefaults();
    items::TimeEntryRecord record;
    record.day = parseCliDate(o.date, "--date");
    // --duration wins over the Default_Duration setting. With neither, durationMinutes keeps the
    // record's own default. The error names the source that was read.
    if (!o.duration.empty()) {
        record.durationMinutes = readCliDuration(o.duration, "--duration");
    } else if (!defaults.duration.empty()) {
        record.durationMinutes = readCliDuration(defaults.duration, "the Default_Duration setting");
    }
    record.project = o.project;
    record.activity = o.activity;
    record.employee = o.employee;
    record.billable = o.billable;
    record.purpose = o.purpose;
    record.applyDefaults(defaults);
    // A given --start goes through startTimeOrNow with the defaults' now, while the
    // Default_StartTime setting is read as it stands.
    const std::string start =
        o.start.empty() ? defaults.startTime : items::startTimeOrNow(o.start, defaults.now);
    record.startMinutes = items::readStartTime(start);
    // The error prefix names the same source that the start text came from.
    if (!record.startMinutes) {
        throw CommandError((o.start.empty() ? "the Default_StartTime setting: " : "--start: ") +
                               items::notAStartTimeMessage(start),
                           2);
    }
    refuseProblems(record.validate({}));
    constexpr items::ItemKind kind = items::ItemKind::TimeEntry;
    StoreSession session;
    const auto target = session.targetFolder(items::folderKeyOf(kind));
    if (!o.force) {
        refuseProblems(record.validate(knownCodes(session, items::referencedKinds(record))));
    }
    auto item = target->Items()->Add(items::kindDef(kind).messageClass);
    record.write(*item);
    item->Save();
}

// Any option that is not given stays an empty string or false, and addTime then fills it from the
// Default_ settings.
void addTimeCommand(CLI::App& add) {
    auto o = std::make_shared<TimeOptions>();
    CLI::App* command = add.add_subcommand(std::string(items::kindDef(items::ItemKind::TimeEntry).cliName),
                                           "Add a time entry");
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
    CLI::App* command = add.add_subcommand(std::string(items::kindDef(items::ItemKind::Expense).cliName),
                                           "Add an expense with up to ten lines");
    command->add_option("--date", o->date, "The day (YYYY-MM-DD)")->required();
    command->add_option("--project", o->project, "Project code; default: Default_Project");
    command->add_option("--employee", o->employee, "Employee code; default: Default_Employee");
    // Each --line given adds one element, in order. required() makes sure there is at least one,
    // and addExpense checks the upper bound.
    command
        ->add_option("--line", o->lines, "TYPE:AMOUNT[:COUNT[:billable[:PURPOSE]]] (repeat for more lines)")
        ->required();
    command->add_flag("--force", o->force, "Record codes that are not in their lists");
    command->callback([o] { addExpense(*o); });
}

}  // namespace horalux::cli
