// Reference items as the CLI writes them: the code in Mileage, the name in Subject, "Active" or
// "Inactive" in Role, and a project's rate code in the user field "Rate".
#include "hosts/desktop/forms/referencemodel.h"

#include "base/text.h"
#include "hosts/desktop/forms/fieldtext.h"

namespace horalux::desktop {

ReferenceModel::ReferenceModel(std::shared_ptr<host::Item> item, FormEnvironment environment,
                               ReferenceKind kind)
    : FormModel(std::move(item), std::move(environment), kind.formName), m_kind(std::move(kind)) {
    addField({"Code", "&Code:", FieldKind::Text, "txtCode", "", "The code entries refer to"});
    addField({"Name", "&Name:", FieldKind::Text, "txtName", "", "The name shown beside the code"});
    if (m_kind.hasStatus) {
        addField(
            {"Active", "&Active", FieldKind::Flag, "chkActive", "", "Offered in the lists of the forms"});
    }
    if (m_kind.hasRate) {
        addField({"Rate", "&Rate:", FieldKind::Reference, "cboRate", "Rates", "The project's hourly rate"});
        loadReferences("Rates");
    }
    if (!m_kind.folderKey.empty()) {
        loadReferences(m_kind.folderKey);
    }
    m_loadedCode = this->item()->Mileage();
    initText("Code", m_loadedCode);
    initText("Name", this->item()->Subject());
    // A new item is active unless its creator said otherwise.
    const std::string role = this->item()->Role();
    const bool active = role == "Active" || (isNew() && role.empty());
    initText("Active", std::string(active ? kYes : kNo));
    if (m_kind.hasRate) {
        initText("Rate", userFieldText("Rate"));
    }
    markLoaded();
}

FieldErrors ReferenceModel::check() const {
    FieldErrors errors;
    const std::string code = trimmed(text("Code"));
    const bool codeChanged = isNew() || !base::equalsIgnoreCase(code, m_loadedCode);
    if (code.empty()) {
        errors.push_back({"Code", "Enter a code."});
    } else if (codeChanged && references(m_kind.folderKey).contains(code)) {
        // Lookups find items by code ignoring case, so "p1" and "P1" would be the same entry.
        errors.push_back(
            {"Code", "\"" + code + "\" is already in the list of " + listNameOf(m_kind.folderKey) + "."});
    }
    if (m_kind.hasRate) {
        checkReference(errors, "Rate", false);
    }
    return errors;
}

void ReferenceModel::write(host::Item& target) const {
    const std::string code = trimmed(text("Code"));
    const std::string name = trimmed(text("Name"));
    target.setMileage(code);
    target.setSubject(name.empty() ? code : name);
    if (m_kind.hasStatus) {
        target.setRole(flag("Active") ? "Active" : "Inactive");
    } else if (target.Role().empty()) {
        target.setRole("Active");
    }
    if (m_kind.hasRate) {
        writeField(target, "Rate", host::PropertyType::Text, text("Rate"));
    }
}

std::string ReferenceModel::subject() const {
    const std::string name = trimmed(text("Name"));
    return name.empty() ? trimmed(text("Code")) : name;
}

}  // namespace horalux::desktop
