// Reference lists of the forms, read from the add-in's folders.
#include "hosts/desktop/forms/referencelist.h"

#include "addin/host/objectmodel.h"
#include "base/text.h"
#include "hosts/desktop/forms/fieldtext.h"

namespace horalux::desktop {
namespace {

// One row per known folder: the folder's key, the add-in property holding its display order, and
// the plural name used in messages.
struct Kind {
    std::string_view folderKey;
    std::string_view orderSetting;
    std::string_view listName;
};

// Folder keys missing from this table get no order setting from orderSettingOf and are named by
// the key itself in listNameOf.
constexpr Kind kKinds[] = {
    {"Projects", "Order_Project", "projects"},
    {"Activities", "Order_Activity", "activities"},
    {"Employees", "Order_Employee", "employees"},
    {"ExpenseTypes", "Order_ExpenseType", "expense types"},
    {"Rates", "Order_Rate", "rates"},
};

// Exact, case-sensitive match on the folder key; null for any key not in kKinds.
const Kind* kindOf(std::string_view folderKey) {
    for (const Kind& kind : kKinds) {
        if (kind.folderKey == folderKey) {
            return &kind;
        }
    }
    return nullptr;
}

// Rates carry no status: every rate is offered. The other lists offer the items whose Role is "Active".
bool isActive(std::string_view folderKey, std::string_view role) {
    return folderKey == "Rates" || role == "Active";
}

// Reads each item's code (Mileage), name (Subject) and whether it is offered, after sorting the
// items on Mileage so entries come in code order.
std::vector<ReferenceEntry> readEntries(host::MAPIFolder& folder, const std::string& folderKey) {
    auto items = folder.Items();
    items->Sort("[Mileage]", false);
    std::vector<ReferenceEntry> entries;
    // ReadAll hands every item's data to the callback in one pass; when it returns false the items
    // are read one at a time below instead.
    const bool bulk = items->ReadAll([&](const host::ItemData& data) {
        entries.push_back({data.mileage, data.subject, isActive(folderKey, data.role)});
    });
    if (!bulk) {
        const std::int32_t count = items->Count();
        // Items are indexed from 1 to Count inclusive.
        for (std::int32_t i = 1; i <= count; ++i) {
            const auto item = items->Item(i);
            entries.push_back({item->Mileage(), item->Subject(), isActive(folderKey, item->Role())});
        }
    }
    return entries;
}

}  // namespace

std::string orderSettingOf(std::string_view folderKey) {
    const Kind* kind = kindOf(folderKey);
    return kind ? std::string(kind->orderSetting) : std::string();
}

// An unknown key is used as it stands, so "Customers" gives "Customers".
std::string listNameOf(std::string_view folderKey) {
    const Kind* kind = kindOf(folderKey);
    return kind ? std::string(kind->listName) : std::string(folderKey);
}

ReferenceList::ReferenceList(std::vector<ReferenceEntry> entries, bool codeFirst)
    : m_entries(std::move(entries)), m_codeFirst(codeFirst), m_available(true) {}

// Folder failures do not throw: a missing folder or an exception while reading gives a list with
// m_problem set and no entries, and only the entries constructor sets m_available.
ReferenceList ReferenceList::load(const AddInClient& addIn, const std::string& folderKey) {
    // An absent Order_ value means ticked: code first.
    const bool codeFirst = addIn.getProperty(orderSettingOf(folderKey)) != "1";
    ReferenceList list;
    try {
        const auto folder = addIn.openFolder(folderKey);
        if (!folder) {
            list.m_problem = "the folder of " + listNameOf(folderKey) + " was not found";
            // The order is kept on each failure path as well, so display still follows the user's
            // choice.
            list.m_codeFirst = codeFirst;
            return list;
        }
        list = ReferenceList(readEntries(*folder, folderKey), codeFirst);
    } catch (const std::exception& e) {
        list.m_problem = "the folder of " + listNameOf(folderKey) + " cannot be opened: " + e.what();
        list.m_codeFirst = codeFirst;
    }
    return list;
}

// Only active entries are offered, in Mileage order; find, displayFor and contains search every
// entry, inactive ones included.
std::vector<ReferenceEntry> ReferenceList::offered() const {
    std::vector<ReferenceEntry> active;
    for (const ReferenceEntry& entry : m_entries) {
        if (entry.active) {
            active.push_back(entry);
        }
    }
    return active;
}

// Code "P1", name "Alpha" gives "P1 (Alpha)" when code first, else "Alpha (P1)".
std::string ReferenceList::display(const ReferenceEntry& entry) const {
    return m_codeFirst ? entry.code + " (" + entry.name + ")" : entry.name + " (" + entry.code + ")";
}

// Matches ignoring case and returns the first hit in Mileage order.
const ReferenceEntry* ReferenceList::find(std::string_view code) const {
    for (const ReferenceEntry& entry : m_entries) {
        if (base::equalsIgnoreCase(entry.code, code)) {
            return &entry;
        }
    }
    return nullptr;
}

// A code missing from the list is shown as typed, so a stored value never disappears from the
// field.
std::string ReferenceList::displayFor(std::string_view code) const {
    if (code.empty()) {
        return {};
    }
    const ReferenceEntry* entry = find(code);
    return entry ? display(*entry) : std::string(code);
}

// Turns field text back into a code: the exact display text first, then a code match ignoring case
// that returns the stored spelling ("p1" gives "P1"), otherwise the trimmed text itself.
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
    return entry ? entry->code : typed;
}

// Ignores case like find, so "p1" counts as present when "P1" is listed.
bool ReferenceList::contains(std::string_view code) const {
    return find(code) != nullptr;
}

}  // namespace horalux::desktop
