// horalux add project|activity|employee|expense-type|rate: reference items (code in Mileage, name in
// Subject, "Active" or "Inactive" in Role). A code already in the list is refused.
#include "cli/commands/addcommands.h"

#include <memory>

namespace horalux::cli {
namespace {

// The rate field is used only by kinds whose schema has a Rate field; for every other kind it
// stays empty and force stays false.
struct ReferenceOptions {
    std::string code;
    std::string name;
    std::string rate;
    bool inactive = false;
    bool force = false;
};

// The record is built from the options and checked without the store. Then it is checked against
// the lists picked below, and only after that is the item added and saved.
void addReference(items::ItemKind kind, const ReferenceOptions& o) {
    items::ReferenceRecord record;
    record.kind = kind;
    record.code = o.code;
    record.name = o.name;
    record.active = !o.inactive;
    record.rate = o.rate;
    refuseProblems(record.validate({}, std::nullopt));
    StoreSession session;
    const auto target = session.targetFolder(items::folderKeyOf(kind));
    // A taken code is refused even when forced: --force only lets a rate code outside its list through.
    std::vector<items::ItemKind> lists;
    // The record's own kind is kept whenever it is among the referenced kinds. Any other kind is
    // kept only without --force: for example, a forced project with --rate X skips the rate list
    // but not the project list.
    for (const items::ItemKind referenced : items::referencedKinds(record)) {
        if (referenced == kind || !o.force) {
            lists.push_back(referenced);
        }
    }
    refuseProblems(record.validate(knownCodes(session, lists), std::nullopt));
    auto item = target->Items()->Add(items::kindDef(kind).messageClass);
    record.write(*item);
    item->Save();
}

// NAME is a positional argument that is required only for kinds with a status, which also get
// --inactive; without a status, NAME may be left out, as the rate's usage "CODE [NAME]" shows.
void addKind(CLI::App& add, items::ItemKind kind, const char* description) {
    const items::KindDef& def = items::kindDef(kind);
    auto o = std::make_shared<ReferenceOptions>();
    CLI::App* command = add.add_subcommand(std::string(def.cliName), description);
    command->add_option("CODE", o->code, "The code")->required();
    auto* nameOption = command->add_option("NAME", o->name, "The display name");
    if (def.hasStatus) {
        nameOption->required();
        command->add_flag("--inactive", o->inactive, "Record it as inactive");
    }
    // Only kinds with a Rate field get --rate and --force, so for every other kind force stays
    // false and all referenced lists are checked.
    if (items::findField(kind, "Rate") != nullptr) {
        command->add_option("--rate", o->rate, "The project's rate code");
        command->add_flag("--force", o->force, "Record a rate code that is not in the rate list");
    }
    command->callback([o, kind] { addReference(kind, *o); });
}

}  // namespace

void addReferenceCommands(CLI::App& add) {
    using items::ItemKind;
    addKind(add, ItemKind::Project, "Add a project: CODE NAME [--rate RATE] [--inactive]");
    addKind(add, ItemKind::Activity, "Add an activity: CODE NAME [--inactive]");
    addKind(add, ItemKind::Employee, "Add an employee: CODE NAME [--inactive]");
    addKind(add, ItemKind::ExpenseType, "Add an expense type: CODE NAME [--inactive]");
    addKind(add, ItemKind::Rate, "Add a rate: CODE [NAME]");
}

}  // namespace horalux::cli
