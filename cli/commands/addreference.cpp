// horalux add project|activity|employee|expense-type|rate: reference items (code in Mileage, name in
// Subject, "Active" or "Inactive" in Role). A code already in the list is refused.
#include "addin/host/itemclasses.h"
#include "cli/commands/addcommands.h"
#include "cli/commands/storesession.h"

#include <memory>

namespace horalux::cli {
namespace {

struct ReferenceOptions {
    std::string code;
    std::string name;
    std::string rate;
    bool inactive = false;
    bool force = false;
};

void addReference(std::string_view key, std::string_view messageClass, const ReferenceOptions& o) {
    StoreSession session;
    if (o.code.empty()) {
        throw CommandError("a code cannot be empty", 2);
    }
    session.checkReference("Rates", "rate", o.rate, o.force);
    auto folder = session.folder(key);
    if (folder->Items()->Find("[Mileage] = " + base::filterQuoted(o.code))) {
        throw CommandError("\"" + o.code + "\" is already in the list of " + std::string(key));
    }
    auto item = folder->Items()->Add(messageClass);
    item->setMileage(o.code);
    item->setSubject(o.name.empty() ? o.code : o.name);
    item->setRole(o.inactive ? "Inactive" : "Active");
    if (key == "Projects") {
        item->UserProperties()->Add("Rate", host::PropertyType::Text)->setValue(o.rate);
    }
    item->Save();
}

void addKind(CLI::App& add, const char* name, const char* description, std::string_view key,
             std::string_view messageClass) {
    auto o = std::make_shared<ReferenceOptions>();
    CLI::App* command = add.add_subcommand(name, description);
    command->add_option("CODE", o->code, "The code")->required();
    const bool isRate = key == "Rates";
    auto* nameOption = command->add_option("NAME", o->name, "The display name");
    if (!isRate) {
        nameOption->required();
        command->add_flag("--inactive", o->inactive, "Record it as inactive");
    }
    if (key == "Projects") {
        command->add_option("--rate", o->rate, "The project's rate code");
        command->add_flag("--force", o->force, "Record a rate code that is not in the rate list");
    }
    command->callback([o, key, messageClass] { addReference(key, messageClass, *o); });
}

}  // namespace

void addReferenceCommands(CLI::App& add) {
    addKind(add, "project", "Add a project: CODE NAME [--rate RATE] [--inactive]", "Projects",
            host::kProjectClass);
    addKind(add, "activity", "Add an activity: CODE NAME [--inactive]", "Activities", host::kActivityClass);
    addKind(add, "employee", "Add an employee: CODE NAME [--inactive]", "Employees", host::kEmployeeClass);
    addKind(add, "expense-type", "Add an expense type: CODE NAME [--inactive]", "ExpenseTypes",
            host::kExpenseTypeClass);
    addKind(add, "rate", "Add a rate: CODE [NAME]", "Rates", host::kRateClass);
}

}  // namespace horalux::cli
