// Delete questions, reference uses and undoing deletes.
#include "hosts/desktop/deletion.h"

#include "addin/host/itemdata.h"
#include "addin/items/itemrecord.h"
#include "base/numbers.h"
#include "base/regional.h"
#include "base/text.h"
#include "hosts/desktop/formmodels/fieldtext.h"

#include <algorithm>

namespace horalux::desktop {
namespace {

using items::ItemKind;

// The stored fields of `user` that hold codes of `used`.
std::vector<std::string> fieldsUsing(const items::KindDef& user, ItemKind used) {
    // Lists the names under which `user` stores a code of `used`. Expense line fields are stored
    // once per line, so each line field that refers to `used` adds kExpenseLines names built by
    // lineFieldName.
    std::vector<std::string> names;
    for (const items::FieldDef& field : user.fields) {
        if (field.reference == used) {
            names.emplace_back(field.name);
        }
    }
    if (user.kind == ItemKind::Expense) {
        for (const items::FieldDef& field : items::expenseLineFields()) {
            if (field.reference == used) {
                for (int line = 0; line < items::kExpenseLines; ++line) {
                    names.push_back(items::lineFieldName(field.name, line));
                }
            }
        }
    }
    return names;
}

// Only text values can match; a number or date property never counts as holding the code.
bool holdsCode(const host::PropertyValue& value, std::string_view code) {
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr && base::equalsIgnoreCase(*text, code);
}

// Counts items, not fields, so an item that holds the code in two fields counts once. The bulk
// read is tried first. When ReadAll returns false, each item's user properties are looked up by
// field name instead.
int countUsing(host::Items& folderItems, const std::vector<std::string>& fields, std::string_view code) {
    const auto isUsed = [&](std::string_view name, const host::PropertyValue& value) {
        return holdsCode(value, code) && std::any_of(fields.begin(), fields.end(), [&](const std::string& f) {
                   return base::equalsIgnoreCase(f, name);
               });
    };
    int count = 0;
    const bool bulk = folderItems.ReadAll([&](const host::ItemData& data) {
        if (std::any_of(data.fields.begin(), data.fields.end(),
                        [&](const host::ItemField& field) { return isUsed(field.name, field.value); })) {
            ++count;
        }
    });
    if (bulk) {
        return count;
    }
    for (std::int32_t i = 1; i <= folderItems.Count(); ++i) {
        const auto properties = folderItems.Item(i)->UserProperties();
        if (std::any_of(fields.begin(), fields.end(), [&](const std::string& name) {
                // An item without the property gives no match rather than an error.
                const auto found = properties->Find(name);
                return found && holdsCode(found->Value(), code);
            })) {
            ++count;
        }
    }
    return count;
}

// Lowers ASCII letters only. Other bytes, including those of multibyte UTF-8 characters, are left
// unchanged.
std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return result;
}

// The hours are rounded to cents before the word is chosen: 150 minutes gives 2.5 and "hours", 60
// gives 1 and "hour", and 61 gives 1.02 and "hours".
std::string hoursText(std::int64_t minutes, const base::RegionalSettings& regional) {
    const double hours = base::roundToCents(static_cast<double>(minutes) / 60.0);
    return base::formatGeneralNumber(hours, regional) + (hours == 1.0 ? " hour" : " hours");
}

// "of 11/30/2026, 2.5 hours, P101", leaving out what the item does not hold.
std::string joined(const std::vector<std::string>& parts) {
    // Empty parts are skipped, so {"", "2.5 hours", "P101"} gives "2.5 hours, P101".
    std::string text;
    for (const std::string& part : parts) {
        if (part.empty()) {
            continue;
        }
        text += text.empty() ? part : ", " + part;
    }
    return text;
}

// No date gives "", which joined then leaves out.
std::string dayText(const std::optional<base::DateTime>& day, const base::RegionalSettings& regional) {
    return day ? base::formatShortDate(*day, regional) : std::string();
}

}  // namespace

int ReferenceUses::total() const {
    int sum = 0;
    for (const auto& [kind, count] : byKind) {
        sum += count;
    }
    return sum;
}

// A count of 1 uses the lowered singular name, and any other count uses the list name as it
// stands. Kinds with a zero count are skipped. Three parts are joined as "a, b and c", two as "a
// and b", and none as "".
std::string ReferenceUses::text() const {
    std::vector<std::string> parts;
    for (const auto& [kind, count] : byKind) {
        if (count == 0) {
            continue;
        }
        const items::KindDef& def = items::kindDef(kind);
        std::string name = count == 1 ? lowered(def.singular) : std::string(def.listName);
        parts.push_back(std::to_string(count) + " " + name);
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    }
    return text;
}

// Kinds are visited in allKinds order, and a kind with no field that refers to `kind` is skipped
// without opening its folder. A throw while reading one kind's folder drops only that kind, and
// only counts above zero are recorded. An empty code or no folder lookup gives no uses.
ReferenceUses usesOf(ItemKind kind, std::string_view code, const FolderOfKind& folderOfKind) {
    ReferenceUses uses;
    if (code.empty() || !folderOfKind) {
        return uses;
    }
    for (const items::KindDef& user : items::allKinds()) {
        const std::vector<std::string> fields = fieldsUsing(user, kind);
        if (fields.empty()) {
            continue;
        }
        try {
            const auto folder = folderOfKind(user.kind);
            if (!folder) {
                continue;
            }
            const auto folderItems = folder->Items();
            if (const int count = countUsing(*folderItems, fields, code); count > 0) {
                uses.byKind.emplace_back(user.kind, count);
            }
        } catch (const std::exception&) {
        }
    }
    return uses;
}

std::string deletedItemText(host::Item& item, FolderKind kind, const base::RegionalSettings& regional) {
    // Without a folder kind the subject is all there is to name the item.
    if (!kind) {
        const std::string subject = item.Subject();
        return subject.empty() ? "the item" : "the item \"" + subject + "\"";
    }
    const items::KindDef& def = items::kindDef(*kind);
    const std::string what = "the " + lowered(def.singular);
    switch (*kind) {
        case ItemKind::TimeEntry: {
            const auto entry = items::TimeEntryRecord::read(item);
            return what + " of " +
                   joined({dayText(entry.day, regional), hoursText(entry.durationMinutes, regional),
                           entry.project});
        }
        case ItemKind::Expense: {
            const auto expense = items::ExpenseRecord::read(item);
            // A line with no amount adds 0 to the total.
            double total = 0.0;
            for (const items::ExpenseLine& line : expense.lines) {
                total += line.amount.value_or(0.0);
            }
            return what + " of " +
                   joined(
                       {dayText(expense.day, regional), formatFieldMoney(total, regional), expense.project});
        }
        case ItemKind::RatesData:
        case ItemKind::ExpenseTypesData: {
            // "from" and the date appear only when a begin date is set; the amount appears only
            // when present.
            const auto amount = items::AmountRecord::read(item, *kind);
            return what + " of " +
                   joined(
                       {amount.code, amount.begin ? "from " + dayText(amount.begin, regional) : std::string(),
                        amount.amount ? base::formatGeneralNumber(*amount.amount, regional) : std::string()});
        }
        default: {
            // The name is added in parentheses only when present, so it reads "the activity TRV
            // (Travel)" or "the activity TRV".
            const auto reference = items::ReferenceRecord::read(item, *kind);
            return what + " " +
                   (reference.name.empty() ? reference.code : reference.code + " (" + reference.name + ")");
        }
    }
}

std::string deleteQuestion(const std::vector<std::shared_ptr<host::Item>>& chosen, FolderKind kind,
                           const base::RegionalSettings& regional, const FolderOfKind& folderOfKind) {
    // Any number other than 1 is worded as a count of items.
    std::string question = chosen.size() == 1
                               ? "Delete " + deletedItemText(*chosen.front(), kind, regional) + "?"
                               : "Delete " + std::to_string(chosen.size()) + " items?";
    // Only reference kinds can be in use, so every other kind, and a folder of unknown kind, gets
    // the plain question.
    if (!kind || !items::kindDef(*kind).isReference) {
        return question;
    }
    ReferenceUses uses;
    std::vector<std::string> usedCodes;
    for (const auto& item : chosen) {
        // The value from Mileage() is what usesOf searches the other folders for.
        const std::string code = item->Mileage();
        const ReferenceUses found = usesOf(*kind, code, folderOfKind);
        if (found.total() == 0) {
            continue;
        }
        usedCodes.push_back(code);
        // Counts of the same using kind are merged across the chosen items in first-seen order:
        // two codes each used by 2 time entries give "4 time entries".
        for (const auto& [user, count] : found.byKind) {
            const auto same = std::find_if(uses.byKind.begin(), uses.byKind.end(),
                                           [user = user](const auto& entry) { return entry.first == user; });
            if (same == uses.byKind.end()) {
                uses.byKind.emplace_back(user, count);
            } else {
                same->second += count;
            }
        }
    }
    // No chosen code is in use, so nothing is added to the question.
    if (usedCodes.empty()) {
        return question;
    }
    std::string codes;
    for (std::size_t i = 0; i < usedCodes.size(); ++i) {
        codes += (i == 0 ? "" : i + 1 == usedCodes.size() ? " and " : ", ") + usedCodes[i];
    }
    // The verb follows the merged total: a total of 1 gives "uses" and any other total gives
    // "use", as in "1 expense uses TRV" or "3 time entries use TRV and TRN".
    question += "\n\n" + uses.text() + (uses.total() == 1 ? " uses " : " use ") + codes +
                ". They keep the code, and their forms show it as not in the list until another is chosen.";
    return question;
}

// Must run while the item still exists; the folder is kept so that restoreDeleted knows where to
// add it back.
DeletedItem keepForUndo(host::Item& item, std::shared_ptr<host::MAPIFolder> folder) {
    DeletedItem kept;
    kept.folder = std::move(folder);
    kept.data = host::itemDataOf(item);
    return kept;
}

// Adds a new item from the kept data to the kept folder's Items, rather than bringing back the
// deleted item itself.
std::shared_ptr<host::Item> restoreDeleted(const DeletedItem& deleted) {
    return host::addItemFrom(*deleted.folder->Items(), deleted.data);
}

}  // namespace horalux::desktop
