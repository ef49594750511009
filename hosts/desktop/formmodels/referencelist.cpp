// Reference lists of the forms, read from the add-in's folders.
#include "hosts/desktop/formmodels/referencelist.h"

#include "addin/host/objectmodel.h"
#include "addin/items/codename.h"
#include "addin/items/itemschema.h"
#include "base/text.h"
#include "hosts/desktop/formmodels/fieldtext.h"

namespace horalux::desktop {
namespace {

// How a form shows a code its list no longer holds (the item was deleted after the entry was saved).
constexpr std::string_view kNotInList = " (not in the list)";

}  // namespace

// A folder key no kind knows gives an empty setting name.
std::string orderSettingOf(std::string_view folderKey) {
    const auto kind = items::kindOfFolderKey(folderKey);
    return kind ? std::string(items::kindDef(*kind).orderSetting) : std::string();
}

// An unknown folder key is named by the key itself, so messages still say which list failed.
std::string listNameOf(std::string_view folderKey) {
    const auto kind = items::kindOfFolderKey(folderKey);
    return kind ? std::string(items::kindDef(*kind).listName) : std::string(folderKey);
}

ReferenceList::ReferenceList(std::vector<ReferenceEntry> entries, bool codeFirst)
    : m_entries(std::move(entries)), m_codeFirst(codeFirst), m_available(true) {}

// The Order_ setting is read before the folder is opened, so even a list that fails shows its
// codes the way the user chose. Every failure leaves the default-constructed list, whose
// m_available is false, with the reason in m_problem.
ReferenceList ReferenceList::load(const AddInClient& addIn, const std::string& folderKey) {
    // An absent Order_ value means ticked: code first.
    const bool codeFirst = !items::nameFirstSetting(addIn.getProperty(orderSettingOf(folderKey)));
    ReferenceList list;
    try {
        const auto folder = addIn.openFolder(folderKey);
        if (!folder) {
            list.m_problem = "the folder of " + listNameOf(folderKey) + " was not found";
            // The default list is code first, so the setting must be copied in on each failure
            // path.
            list.m_codeFirst = codeFirst;
            return list;
        }
        const auto kind = items::kindOfFolderKey(folderKey);
        if (!kind) {
            // Thrown inside the try so that it is caught below and reported like any other folder
            // that cannot be opened.
            throw host::AutomationError("no reference kind has the folder key " + folderKey);
        }
        // The two-argument constructor marks the list available and replaces the empty default.
        list = ReferenceList(items::readReferenceEntries(*folder, *kind), codeFirst);
    } catch (const std::exception& e) {
        list.m_problem = "the folder of " + listNameOf(folderKey) + " cannot be opened: " + e.what();
        list.m_codeFirst = codeFirst;
    }
    return list;
}

// Copies the active entries and keeps the stored order.
std::vector<ReferenceEntry> ReferenceList::offered() const {
    std::vector<ReferenceEntry> active;
    for (const ReferenceEntry& entry : m_entries) {
        if (entry.active) {
            active.push_back(entry);
        }
    }
    return active;
}

std::string ReferenceList::display(const ReferenceEntry& entry) const {
    // The third argument asks for name first, hence the negation of m_codeFirst.
    return items::codeAndName(entry.code, entry.name, !m_codeFirst);
}

// Linear scan; the first entry whose code matches ignoring case wins.
const ReferenceEntry* ReferenceList::find(std::string_view code) const {
    for (const ReferenceEntry& entry : m_entries) {
        if (base::equalsIgnoreCase(entry.code, code)) {
            return &entry;
        }
    }
    return nullptr;
}

std::string ReferenceList::displayFor(std::string_view code) const {
    if (code.empty()) {
        return {};
    }
    const ReferenceEntry* entry = find(code);
    if (entry != nullptr) {
        return display(*entry);
    }
    // For example, "TRV" missing from a list that was read gives "TRV (not in the list)", while an
    // unavailable list gives just "TRV", since it cannot say what is missing.
    return m_available ? std::string(code) + std::string(kNotInList) : std::string(code);
}

// Tries, in order: an exact display text, a code ignoring case (so "trv" gives the stored "TRV"),
// the not-in-list form, and finally the trimmed text.
std::string ReferenceList::codeFor(std::string_view text) const {
    const std::string typed = trimmed(text);
    if (typed.empty()) {
        return {};
    }
    for (const ReferenceEntry& entry : m_entries) {
        if (display(entry) == typed) {
            return entry.code;
        }
    }
    const ReferenceEntry* entry = find(typed);
    if (entry != nullptr) {
        return entry->code;
    }
    // The size check keeps a text that is only the suffix from being stripped to nothing; "TRV
    // (not in the list)" gives "TRV".
    if (typed.size() > kNotInList.size() && typed.ends_with(kNotInList)) {
        return trimmed(std::string_view(typed).substr(0, typed.size() - kNotInList.size()));
    }
    return typed;
}

// Includes inactive entries, in stored order.
std::vector<std::string> ReferenceList::codes() const {
    std::vector<std::string> all;
    for (const ReferenceEntry& entry : m_entries) {
        all.push_back(entry.code);
    }
    return all;
}

bool ReferenceList::contains(std::string_view code) const {
    return find(code) != nullptr;
}

}  // namespace horalux::desktop
