// The form model's shared parts: field texts, change tracking, the common checks and the all-or-nothing save.
#include "hosts/desktop/formmodels/formmodel.h"

#include "hosts/desktop/formmodels/fieldtext.h"

#include <algorithm>

namespace horalux::desktop {
namespace {

const ReferenceList& emptyList() {
    // A single static empty list lets references() return a reference even for a folder key it
    // never loaded.
    static const ReferenceList list;
    return list;
}

FieldKind kindOf(items::FieldInput input) {
    // Money and Quantity both become Number fields. Text, and any value not listed, becomes a Text
    // field.
    switch (input) {
        case items::FieldInput::LongText:
            return FieldKind::LongText;
        case items::FieldInput::Reference:
            return FieldKind::Reference;
        case items::FieldInput::Date:
            return FieldKind::Date;
        case items::FieldInput::StartTime:
            return FieldKind::StartTime;
        case items::FieldInput::Duration:
            return FieldKind::Duration;
        case items::FieldInput::Money:
        case items::FieldInput::Quantity:
            return FieldKind::Number;
        case items::FieldInput::Flag:
            return FieldKind::Flag;
        case items::FieldInput::Text:
            break;
    }
    return FieldKind::Text;
}

}  // namespace

FieldSpec FieldSpec::of(const items::FieldDef& field, int line) {
    const std::string digit = line < 0 ? std::string() : std::to_string(line);
    return {std::string(field.name) + digit,
            std::string(field.caption),
            kindOf(field.input),
            std::string(field.objectName) + digit,
            field.reference ? std::string(items::folderKeyOf(*field.reference)) : std::string(),
            std::string(field.toolTip),
            line};
}

// m_addIn and m_regional are read from m_environment, not from the moved-from parameter. An item
// that reports Saved() as false is treated as new.
FormModel::FormModel(std::shared_ptr<host::Item> item, FormEnvironment environment, std::string formName)
    : m_item(std::move(item)),
      m_environment(std::move(environment)),
      m_addIn(m_environment.addIn),
      m_regional(regionalOf(m_environment)),
      m_formName(std::move(formName)),
      m_isNew(!m_item->Saved()) {}

FormModel::~FormModel() = default;

const FieldSpec* FormModel::spec(std::string_view id) const {
    // This is a linear search by id and returns null for an unknown id.
    const auto found =
        std::find_if(m_specs.begin(), m_specs.end(), [&](const FieldSpec& s) { return s.id == id; });
    return found == m_specs.end() ? nullptr : &*found;
}

void FormModel::addField(FieldSpec spec) {
    // A flag starts as kNo and any other field starts empty. For a duplicate id, emplace keeps the
    // first text, and spec() finds the first spec.
    m_texts.emplace(spec.id, spec.kind == FieldKind::Flag ? std::string(kNo) : std::string());
    m_specs.push_back(std::move(spec));
}

void FormModel::addFields(items::ItemKind kind) {
    for (const items::FieldDef& field : items::kindDef(kind).fields) {
        addField(FieldSpec::of(field));
    }
    loadFieldReferences();
}

void FormModel::loadFieldReferences() {
    for (const FieldSpec& field : m_specs) {
        if (field.kind == FieldKind::Reference) {
            loadReferences(field.folderKey);
        }
    }
}

void FormModel::loadReferences(const std::string& folderKey) {
    // Each folder key is loaded once, even when its list is unavailable, so the notice about it
    // appears only once.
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
    // initText sets a text without calling textChanged, which is why loading and defaults use it.
    m_texts[id] = std::move(text);
}

std::string FormModel::text(std::string_view id) const {
    const auto found = m_texts.find(id);
    return found == m_texts.end() ? std::string() : found->second;
}

// Unknown ids are ignored. Reference texts are mapped to their code through the list, and any flag
// text other than kYes becomes kNo. textChanged fires only when the stored text really changes.
void FormModel::setText(std::string_view id, std::string_view text) {
    const FieldSpec* field = spec(id);
    if (field == nullptr) {
        return;
    }
    std::string value(text);
    if (field->kind == FieldKind::Reference) {
        value = references(field->folderKey).codeFor(text);
    } else if (field->kind == FieldKind::Flag) {
        value = text == kYes ? kYes : kNo;
    }
    std::string& current = m_texts[field->id];
    if (current == value) {
        return;
    }
    current = std::move(value);
    textChanged(field->id);
}

std::string FormModel::tidied(const FieldSpec& field, const std::string& value) const {
    switch (field.kind) {
        case FieldKind::Duration:
            // A duration is sent to the add-in only when it contains a digit, and a failed call
            // keeps the text as typed.
            if (hasDigit(value)) {
                return m_addIn.strGetDuration(value).value_or(value);
            }
            return value;
        case FieldKind::StartTime:
            // Only a time the record will take is tidied: "25:99" stays as typed, to be refused.
            if (items::readStartTime(value)) {
                return m_addIn.strGetStartTime(value).value_or(value);
            }
            return value;
        case FieldKind::Date:
            if (const auto day = parseFieldDate(value, m_regional)) {
                return formatFieldDate(*day, m_regional);
            }
            return value;
        // A readable number is rewritten in the general format; with a "," separator, "12,50"
        // becomes "12,5". Text that cannot be read is left alone so that validation can report it.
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
        // Going through setText means a tidied text that differs from the typed one still fires
        // textChanged.
        setText(id, tidied(*field, text(id)));
    }
}

FieldErrors FormModel::validate() const {
    FieldErrors errors = check();
    // In form order, so the first message belongs to the first field the user meets.
    std::stable_sort(errors.begin(), errors.end(), [this](const FieldError& a, const FieldError& b) {
        // Ids without a spec get the position past the last field, so they sort last. The stable
        // sort keeps each field's messages in their original order.
        const auto position = [this](const std::string& id) {
            const auto found =
                std::find_if(m_specs.begin(), m_specs.end(), [&](const FieldSpec& s) { return s.id == id; });
            return found - m_specs.begin();
        };
        return position(a.field) < position(b.field);
    });
    return errors;
}

SaveResult FormModel::save(SaveMode mode) {
    SaveResult result;
    result.errors = validate();
    if (!result.errors.empty()) {
        return result;
    }
    // Each subclass writes its record into the item before saving it. If SaveIfUnchanged returns
    // false, the item has been written but not saved, and changedElsewhere is reported.
    try {
        write(*m_item);
        if (mode == SaveMode::Overwrite) {
            m_item->Save();
        } else if (!m_item->SaveIfUnchanged()) {
            result.changedElsewhere = true;
            return result;
        }
    } catch (const std::exception& e) {
        result.failure = e.what();
        return result;
    }
    // Only a successful save clears isNew and records the texts that knownCodes compares against.
    m_isNew = false;
    m_saved = m_texts;
    result.saved = true;
    return result;
}

void FormModel::reload() {
    // The subclass reloads its texts from the refreshed item before markLoaded.
    m_item->Reload();
    loadItem();
    markLoaded();
}

std::string FormModel::title() const {
    // A new item is titled, for example, "Untitled - Expense" whatever its fields hold.
    if (m_isNew) {
        return "Untitled - " + m_formName;
    }
    const std::string shown = subject();
    return (shown.empty() ? std::string("Untitled") : shown) + " - " + m_formName;
}

items::NewItemDefaults FormModel::newItemDefaults() const {
    // Each default property is asked of the add-in through getProperty, and the clock comes from
    // the environment.
    return items::newItemDefaults(
        [this](std::string_view name) { return m_addIn.getProperty(std::string(name)); },
        [this] { return nowOf(m_environment); });
}

items::KnownCodes FormModel::knownCodes() const {
    items::KnownCodes known;
    for (const auto& [folderKey, list] : m_references) {
        const auto kind = items::kindOfFolderKey(folderKey);
        // Lists with no item kind, and lists that are not available, add no known codes.
        if (!kind || !list.available()) {
            continue;
        }
        std::vector<std::string> codes = list.codes();
        // For a saved item, a code that is still unchanged in its field since the last save is
        // also accepted, even if the list no longer holds it.
        if (!m_isNew) {
            for (const FieldSpec& field : m_specs) {
                const auto stored = m_saved.find(field.id);
                if (field.kind == FieldKind::Reference && field.folderKey == folderKey &&
                    stored != m_saved.end() && !stored->second.empty() && text(field.id) == stored->second) {
                    codes.push_back(stored->second);
                }
            }
        }
        known.set(*kind, std::move(codes));
    }
    return known;
}

FieldErrors FormModel::merged(FieldErrors readErrors, const FieldErrors& recordErrors) {
    const std::size_t read = readErrors.size();
    for (const FieldError& error : recordErrors) {
        // Record errors are compared only with the read errors, so a field with a read error gets
        // no second message from the record. Several record errors for the same field are all
        // kept.
        const auto end = readErrors.begin() + static_cast<std::ptrdiff_t>(read);
        if (std::none_of(readErrors.begin(), end,
                         [&](const FieldError& e) { return e.field == error.field; })) {
            readErrors.push_back(error);
        }
    }
    return readErrors;
}

std::optional<base::DateTime> FormModel::dateOf(const std::string& id) const {
    return parseFieldDate(text(id), m_regional);
}

std::optional<double> FormModel::numberOf(const std::string& id) const {
    return parseFieldNumber(text(id), m_regional);
}

std::optional<base::DateTime> FormModel::readDate(FieldErrors& errors, const std::string& id) const {
    const std::string value = trimmed(text(id));
    // An empty date is none without an error. An unreadable one gets a message that names the
    // user's short date format.
    if (value.empty()) {
        return std::nullopt;
    }
    const auto day = dateOf(id);
    if (!day) {
        errors.push_back({id, "\"" + value + "\" is not a date; write it as " + m_regional.shortDate + "."});
    }
    return day;
}

std::optional<double> FormModel::readNumber(FieldErrors& errors, const std::string& id) const {
    const std::string value = trimmed(text(id));
    if (value.empty()) {
        return std::nullopt;
    }
    const auto number = numberOf(id);
    if (!number) {
        const FieldSpec* field = spec(id);
        const std::string message = items::notANumberMessage(value, m_regional.decimalSeparator);
        // A field that belongs to a line gets the line in its message through items::inLine.
        errors.push_back({id, field && field->line >= 0 ? items::inLine(field->line, message) : message});
    }
    return number;
}

std::string FormModel::dateText(const std::optional<base::DateTime>& day) const {
    // A missing value shows as an empty field.
    return day ? formatFieldDate(*day, m_regional) : std::string();
}

std::string FormModel::numberText(const std::optional<double>& number) const {
    return number ? formatFieldNumber(*number, m_regional) : std::string();
}

}  // namespace horalux::desktop
