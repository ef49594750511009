// horalux add rate-amount | expense-amount: dated amounts, with DateCompleted equal to "Begin" so that
// the lookups, sorted by DateCompleted latest first, meet the latest amount in force first.
#include "cli/commands/addcommands.h"

#include <memory>

namespace horalux::cli {
namespace {

// Filled in by CLI11 while the command line is parsed and read only once the subcommand's callback
// runs; code is a rate code or an expense type code, and scope is an activity or a project code,
// depending on the kind.
struct AmountOptions {
    std::string code;  // rate or expense type
    std::string begin;
    std::string amount;
    std::string scope;  // activity or project
    std::string employee;
    bool force = false;
};

// The record is checked once before the store session is opened, so input errors are refused
// without touching the store. Unless --force is given, it is checked again against the codes read
// from the lists its fields reference. Only then is an item of the kind's message class added to
// the kind's folder, filled and saved.
void addAmount(items::ItemKind kind, const AmountOptions& o) {
    items::AmountRecord record;
    record.kind = kind;
    record.code = o.code;
    record.begin = parseCliDate(o.begin, "--begin");
    record.amount = readCliNumber(o.amount, "--amount");
    record.scope = o.scope;
    record.employee = o.employee;
    refuseProblems(record.validate({}));
    StoreSession session;
    const auto target = session.targetFolder(items::folderKeyOf(kind));
    // --force skips only the check against the lists; the first check still runs.
    if (!o.force) {
        refuseProblems(record.validate(knownCodes(session, items::referencedKinds(record))));
    }
    auto item = target->Items()->Add(items::kindDef(kind).messageClass);
    record.write(*item);
    item->Save();
}

void addKind(CLI::App& add, items::ItemKind kind) {
    // Any kind other than RatesData gets the expense type wording; addAmountCommands passes only
    // RatesData and ExpenseTypesData.
    const bool rate = kind == items::ItemKind::RatesData;
    // The options are bound to CLI11 by reference, and the callback holds the shared_ptr, so the
    // struct lives as long as the subcommand.
    auto o = std::make_shared<AmountOptions>();
    CLI::App* command = add.add_subcommand(
        std::string(items::kindDef(kind).cliName),
        rate ? "Add an hourly amount of a rate from a date" : "Add an amount of an expense type from a date");
    command->add_option(rate ? "--rate" : "--type", o->code, rate ? "The rate code" : "The expense type code")
        ->required();
    command->add_option("--begin", o->begin, "First day it applies (YYYY-MM-DD)")->required();
    command->add_option("--amount", o->amount, "The amount")->required();
    command->add_option(rate ? "--activity" : "--project", o->scope,
                        rate ? "Only for this activity" : "Only for this project");
    command->add_option("--employee", o->employee, "Only for this employee");
    command->add_flag("--force", o->force, "Record codes that are not in their lists");
    command->callback([o, kind] { addAmount(kind, *o); });
}

}  // namespace

void addAmountCommands(CLI::App& add) {
    addKind(add, items::ItemKind::RatesData);
    addKind(add, items::ItemKind::ExpenseTypesData);
}

}  // namespace horalux::cli
