// Deleting items from the explorer: the question that names what goes (and, for a reference item, how
// many items still use its code), and what the desktop keeps of deleted items so that Undo brings them
// back. Plain classes over the object model, tested without a display.
#pragma once

#include "addin/host/objectmodel.h"
#include "hosts/desktop/folderkind.h"
#include "platform/registry/regional.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::desktop {

// How many items of each kind use a reference code, in schema order of the using kinds.
struct ReferenceUses {
    std::vector<std::pair<items::ItemKind, int>> byKind;

    int total() const;
    // "12 time entries and 1 expense"; "" when nothing uses the code.
    std::string text() const;
};

// The items whose fields hold `code` of a reference item of `kind` (compared as the store compares codes,
// ignoring case): entries, dated amounts and, for a rate, the projects billed at it. A folder that
// cannot be read counts nothing.
ReferenceUses usesOf(items::ItemKind kind, std::string_view code, const FolderOfKind& folderOfKind);

// What a delete question calls one item: "the time entry of 11/30/2026, 2.5 hours, P101",
// "the expense of 11/30/2026, 401.00, P101", "the activity TRV (Travel)".
std::string deletedItemText(host::Item& item, FolderKind kind, const base::RegionalSettings& regional);

// The question before deleting the `chosen` items of a folder of `kind`: "Delete the time entry of ...?" for
// one, "Delete 3 items?" for more; for reference items that are in use, how many items use them and what
// becomes of those.
std::string deleteQuestion(const std::vector<std::shared_ptr<host::Item>>& chosen, FolderKind kind,
                           const base::RegionalSettings& regional, const FolderOfKind& folderOfKind);

// A deleted item as it was, and the folder it was in.
struct DeletedItem {
    std::shared_ptr<host::MAPIFolder> folder;
    host::ItemData data;
};

// Everything the item holds, read before it is deleted.
DeletedItem keepForUndo(host::Item& item, std::shared_ptr<host::MAPIFolder> folder);

// Saves the item again in its folder, as a new item with every field it had; the new item.
std::shared_ptr<host::Item> restoreDeleted(const DeletedItem& deleted);

}  // namespace horalux::desktop
