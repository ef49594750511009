// The form model's shared parts: field texts, change tracking, the common checks and the all-or-nothing save.
#include "hosts/desktop/forms/formmodel.h"

#include "hosts/desktop/forms/fieldtext.h"

#include <algorithm>

namespace horalux::desktop {
namespace {

// A static list, so references() can hand out a reference for a folder that was never loaded.
const ReferenceList& emptyList() {
    static const ReferenceList list;
    return list;
}

// A caption without its mnemonic and colon: "&Project:" -> "Project".
std::string plainCaption(std::string_view caption) {
    // Every "&" and ":" is dropped wherever it stands: "Expense &type:" becomes "Expense type".
    std::string plain;
    for (const char c : caption) {
        if (c != '&' && c != ':') {
            plain += c;
        }
    }
    return trimmed(plain);
}

}  // namespace

// The first error for the field wins; the pointer points into `errors` and lasts only as long as
// it does.
const std::string* messageFor(const FieldErrors& errors, std::string_view field) {
    for (const FieldError& error : errors) {
        if (error.field == field) {
            return &error.message;
        }
    }
    return nullptr;
}

FormModel::FormModel(std::shared_ptr<host::Item> item, FormEnvironment environment, std::string formName)
    : m_item(std::move(item)),
      m_environment(std::move(environment)),
      m_addIn(m_environment.addIn),
      m_regional(regionalOf(m_environment)),
      m_formName(std::move(formName)),
      m_isNew(!m_item->Saved()) {}

FormModel::~FormModel() = default;

const FieldSpec* FormModel::spec(std::string_view id) const {
    // A linear search by id; an unknown id gives nullptr, which setText and finishEditing treat as
    // nothing to do.
    const auto found =
        std::find_if(m_specs.begin(), m_specs.end(), [&](const FieldSpec& s) { return s.id == id; });
    return found == m_specs.end() ? nullptr : &*found;
}

void FormModel::addField(FieldSpec spec) {
    // A flag starts as kNo and every other field as empty; emplace leaves an existing text for a
    // repeated id untouched.
    m_texts.emplace(spec.id, spec.kind == FieldKind::Flag ? std::string(kNo) : std::string());
    m_specs.push_back(std::move(spec));
}

void FormModel::loadReferences(const std::string& folderKey) {
    // Each folder is loaded once, so two fields sharing a folder share one list and one notice.
    if (m_references.count(folderKey) != 0) {
        return;
    }
    ReferenceList list = ReferenceList::load(m_addIn, folderKey);
    if (!list.available()) {
        addNotice("The list of " + listNameOf(folderKey) + " is not available: " + list.problem() + ".");
    }
    m_references.emplace(folderKey, std::move(list));
}

const ReferenceList& FormModel::references(std::string_view folderKey) const {
    const auto found = m_references.find(folderKey);
    return found == m_references.end() ? emptyList() : found->second;
}

void FormModel::initText(const std::string& id, std::string text) {
    // initText fires no textChanged, so loading never starts lookups; setText is the path that
    // reacts to edits.
    m_texts[id] = std::move(text);
}

std::string FormModel::text(std::string_view id) const {
    const auto found = m_texts.find(id);
    return found == m_texts.end() ? std::string() : found->second;
}

void FormModel::setText(std::string_view id, std::string_view text) {
    const FieldSpec* field = spec(id);
    if (field == nullptr) {
        return;
    }
    std::string value(text);
    if (field->kind == FieldKind::Reference) {
        // A reference field stores the code the list gives for the shown text, and a flag stores
        // only kYes or kNo.
        value = references(field->folderKey).codeFor(text);
    } else if (field->kind == FieldKind::Flag) {
        value = text == kYes ? kYes : kNo;
    }
    // field->id is a std::string, so the map's operator[] can take it where the string_view id
    // could not.
    std::string& current = m_texts[field->id];
    // Setting the same value again does nothing, so textChanged runs only on real changes.
    if (current == value) {
        return;
    }
    current = std::move(value);
    textChanged(field->id);
}

std::string FormModel::tidied(const FieldSpec& field, const std::string& value) const {
    switch (field.kind) {
        case FieldKind::Duration:
            // Durations go to the add-in only when they contain a digit and start times only when
            // they contain a colon; when the service gives nothing the text stays as typed.
            if (hasDigit(value)) {
                return m_addIn.strGetDuration(value).value_or(value);
            }
            return value;
        case FieldKind::StartTime:
            if (value.find(':') != std::string::npos) {
                return m_addIn.strGetStartTime(value).value_or(value);
            }
            return value;
        case FieldKind::Date:
            // A readable date or number is rewritten in the user's format; unreadable text stays
            // as typed so the checks can quote it.
            if (const auto day = parseFieldDate(value, m_regional)) {
                return formatFieldDate(*day, m_regional);
            }
            return value;
        case FieldKind::Number:
            if (const auto number = parseFieldNumber(value, m_regional)) {
                return formatFieldNumber(*number, m_regional);
            }
            return value;
        default:
            return value;
    }
}

void FormModel::finishEditing(std::string_view id) {
    if (const FieldSpec* field = spec(id)) {
        // Goes through setText, so textChanged runs only when tidying changed the text.
        setText(id, tidied(*field, text(id)));
    }
}

FieldErrors FormModel::validate() const {
    FieldErrors errors = check();
    // In form order, so the first message belongs to the first field the user meets.
    std::stable_sort(errors.begin(), errors.end(), [this](const FieldError& a, const FieldError& b) {
        const auto position = [this](const std::string& id) {
            const auto found =
                std::find_if(m_specs.begin(), m_specs.end(), [&](const FieldSpec& s) { return s.id == id; });
            // An error whose field is not a form field gets position m_specs.size() and sorts
            // after all others; stable_sort keeps a field's own messages in their order.
            return found - m_specs.begin();
        };
        return position(a.field) < position(b.field);
    });
    return errors;
}

SaveResult FormModel::save() {
    SaveResult result;
    result.errors = validate();
    // Nothing is written while any field has an error.
    if (!result.errors.empty()) {
        return result;
    }
    try {
        write(*m_item);
        m_item->Save();
    } catch (const std::exception& e) {
        result.failure = e.what();
        return result;
    }
    m_isNew = false;
    // The texts as just saved become the snapshot for the model's change tracking.
    m_saved = m_texts;
    result.saved = true;
    return result;
}

std::string FormModel::title() const {
    if (m_isNew) {
        // A new form is "Untitled - " plus the form name, whatever the fields hold.
        return "Untitled - " + m_formName;
    }
    const std::string shown = subject();
    return (shown.empty() ? std::string("Untitled") : shown) + " - " + m_formName;
}

std::string FormModel::captionOf(const std::string& id) const {
    const FieldSpec* field = spec(id);
    return field ? plainCaption(field->caption) : id;
}

void FormModel::checkReference(FieldErrors& errors, const std::string& id, bool required) const {
    const FieldSpec* field = spec(id);
    const std::string code = text(id);
    if (code.empty()) {
        if (required) {
            std::string what = plainCaption(field->caption);
            // Only an ASCII capital is lowered: "Expense &type:" gives "Choose the expense type.".
            if (!what.empty() && what[0] >= 'A' && what[0] <= 'Z') {
                what[0] = static_cast<char>(what[0] - 'A' + 'a');
            }
            errors.push_back({id, "Choose the " + what + "."});
        }
        return;
    }
    const ReferenceList& list = references(field->folderKey);
    // An unavailable list accepts any code, since there is nothing to compare it with.
    if (list.available() && !list.contains(code)) {
        errors.push_back(
            {id, "\"" + code + "\" is not in the list of " + listNameOf(field->folderKey) + "."});
    }
}

std::optional<base::DateTime> FormModel::dateOf(const std::string& id) const {
    return parseFieldDate(text(id), m_regional);
}

std::optional<double> FormModel::numberOf(const std::string& id) const {
    return parseFieldNumber(text(id), m_regional);
}

std::optional<base::DateTime> FormModel::checkDate(FieldErrors& errors, const std::string& id) const {
    const std::string value = trimmed(text(id));
    // An empty date and an unreadable one get different messages; the second names the user's
    // short date format.
    if (value.empty()) {
        errors.push_back({id, "Enter a date."});
        return std::nullopt;
    }
    const auto day = dateOf(id);
    if (!day) {
        errors.push_back({id, "\"" + value + "\" is not a date; write it as " + m_regional.shortDate + "."});
    }
    return day;
}

std::optional<double> FormModel::checkNumber(FieldErrors& errors, const std::string& id,
                                             bool required) const {
    const std::string value = trimmed(text(id));
    if (value.empty()) {
        // An optional empty number adds no error and returns none, so callers must not read it as
        // zero.
        if (required) {
            errors.push_back({id, "Enter the " + captionOf(id) + "."});
        }
        return std::nullopt;
    }
    const auto number = numberOf(id);
    if (!number) {
        errors.push_back({id, "\"" + value + "\" is not a number; use \"" + m_regional.decimalSeparator +
                                  "\" as decimal separator and no other signs."});
    }
    return number;
}

std::optional<host::PropertyValue> FormModel::userField(std::string_view name) const {
    const auto field = m_item->UserProperties()->Find(name);
    if (!field) {
        return std::nullopt;
    }
    return field->Value();
}

bool FormModel::hasUserField(std::string_view name) const {
    return m_item->UserProperties()->Find(name) != nullptr;
}

std::string FormModel::userFieldText(std::string_view name) const {
    const auto value = userField(name);
    if (!value) {
        return {};
    }
    // A number, yes/no value or date is shown as the form would show it typed; a value of any
    // other type reads as empty.
    if (const auto* text = std::get_if<std::string>(&*value)) {
        return *text;
    }
    if (const auto* number = std::get_if<double>(&*value)) {
        return formatFieldNumber(*number, m_regional);
    }
    if (const auto* yes = std::get_if<bool>(&*value)) {
        return std::string(*yes ? kYes : kNo);
    }
    if (const auto* date = std::get_if<base::DateTime>(&*value)) {
        return formatFieldDate(*date, m_regional);
    }
    return {};
}

void FormModel::writeField(host::Item& item, std::string_view name, host::PropertyType type,
                           const host::PropertyValue& value) {
    auto properties = item.UserProperties();
    // A field written elsewhere with another type is replaced, so the save cannot stop half-way.
    if (const auto existing = properties->Find(name); existing && existing->Type() != type) {
        properties->Remove(name);
    }
    // Add runs on every write, whether or not a field of that name and type is already there.
    properties->Add(name, type)->setValue(value);
}

void FormModel::removeField(host::Item& item, std::string_view name) {
    auto properties = item.UserProperties();
    // Only a field the item carries is removed, so clearing a never-saved line touches nothing.
    if (properties->Find(name)) {
        properties->Remove(name);
    }
}

}  // namespace horalux::desktop
