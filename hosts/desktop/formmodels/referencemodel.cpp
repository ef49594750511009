// The forms of reference items over the reference record: code, name, status and a project's rate.
#include "hosts/desktop/formmodels/referencemodel.h"

#include "hosts/desktop/formmodels/fieldtext.h"

namespace horalux::desktop {
namespace {

// An item of a class no form knows is kept as a reference item with a status and no rate, the shape
// every list item has; activities have exactly that shape.
constexpr items::ItemKind kPlainReference = items::ItemKind::Activity;

}  // namespace

ReferenceModel::ReferenceModel(std::shared_ptr<host::Item> item, FormEnvironment environment,
                               std::optional<items::ItemKind> kind, std::string formName)
    : FormModel(std::move(item), std::move(environment), std::move(formName)), m_kind(kind) {
    addFields(m_kind.value_or(kPlainReference));
    if (m_kind) {
        loadReferences(std::string(items::folderKeyOf(*m_kind)));
    }
    loadItem();
    markLoaded();
}

void ReferenceModel::loadItem() {
    const items::ReferenceRecord stored =
        items::ReferenceRecord::read(*item(), m_kind.value_or(kPlainReference));
    m_loadedCode = stored.code;
    initText("Code", stored.code);
    initText("Name", stored.name);
    initText("Active", std::string(stored.active ? kYes : kNo));
    if (spec("Rate") != nullptr) {
        initText("Rate", stored.rate);
    }
}

items::ReferenceRecord ReferenceModel::record() const {
    items::ReferenceRecord record;
    record.kind = m_kind.value_or(kPlainReference);
    record.code = trimmed(text("Code"));
    record.name = trimmed(text("Name"));
    record.active = flag("Active");
    record.rate = text("Rate");
    return record;
}

FieldErrors ReferenceModel::check() const {
    items::KnownCodes known = knownCodes();
    if (!m_kind) {
        known = {};  // no list to be unique in, and no rate to check
    }
    return record().validate(known, isNew() ? std::nullopt : std::optional<std::string>(m_loadedCode));
}

void ReferenceModel::write(host::Item& target) const {
    record().write(target);
}

std::string ReferenceModel::subject() const {
    const std::string name = trimmed(text("Name"));
    return name.empty() ? trimmed(text("Code")) : name;
}

}  // namespace horalux::desktop
