// horalux add rate-amount | expense-amount: dated amounts, with DateCompleted equal to "Begin" so that
// the lookups, sorted by DateCompleted latest first, meet the latest amount in force first.
#include "addin/host/itemclasses.h"
#include "cli/commands/addcommands.h"
#include "cli/commands/storesession.h"

#include <memory>

namespace horalux::cli {
namespace {

struct AmountOptions {
    std::string code;  // rate or expense type
    std::string begin;
    std::string amount;
    std::string first;   // activity or project
    std::string second;  // employee
    bool force = false;
};

void addAmount(const AmountOptions& o, bool rate) {
    const base::DateTime begin = parseCliDate(o.begin, "--begin");
    const double amount = parseCliNumber(o.amount, "--amount");
    StoreSession session;
    if (rate) {
        session.checkReference("Rates", "rate", o.code, o.force);
        session.checkReference("Activities", "activity", o.first, o.force);
    } else {
        session.checkReference("ExpenseTypes", "expense type", o.code, o.force);
        session.checkReference("Projects", "project", o.first, o.force);
    }
    session.checkReference("Employees", "employee", o.second, o.force);
    auto item = session.folder(rate ? "RatesData" : "ExpenseTypesData")
                    ->Items()
                    ->Add(rate ? host::kRatesDataClass : host::kExpenseTypesDataClass);
    auto properties = item->UserProperties();
    properties->Add("Begin", host::PropertyType::Date)->setValue(begin);
    properties->Add("Amount", host::PropertyType::Number)->setValue(amount);
    properties->Add(rate ? "Rate" : "ExpenseType", host::PropertyType::Text)->setValue(o.code);
    properties->Add(rate ? "Activity" : "Project", host::PropertyType::Text)->setValue(o.first);
    properties->Add("Employee", host::PropertyType::Text)->setValue(o.second);
    item->setDateCompleted(begin);
    item->Save();
}

void addKind(CLI::App& add, bool rate) {
    auto o = std::make_shared<AmountOptions>();
    CLI::App* command = add.add_subcommand(
        rate ? "rate-amount" : "expense-amount",
        rate ? "Add an hourly amount of a rate from a date" : "Add an amount of an expense type from a date");
    command->add_option(rate ? "--rate" : "--type", o->code, rate ? "The rate code" : "The expense type code")
        ->required();
    command->add_option("--begin", o->begin, "First day it applies (YYYY-MM-DD)")->required();
    command->add_option("--amount", o->amount, "The amount")->required();
    command->add_option(rate ? "--activity" : "--project", o->first,
                        rate ? "Only for this activity" : "Only for this project");
    command->add_option("--employee", o->second, "Only for this employee");
    command->add_flag("--force", o->force, "Record codes that are not in their lists");
    command->callback([o, rate] { addAmount(*o, rate); });
}

}  // namespace

void addAmountCommands(CLI::App& add) {
    addKind(add, true);
    addKind(add, false);
}

}  // namespace horalux::cli
