// Copying one store's folders and items into another, file or team store either way (a firm that starts
// alone and moves into a shared database, or a billing snapshot taken home). Works through the object
// model only, so any backend can be either end.
#pragma once

#include "platform/store/personalstore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace horalux::store {

// What became of one folder of the source.
struct FolderCopyCount {
    std::string path;               // below the target's root, "\"-separated; "" for the root itself
    std::int64_t copied = 0;        // items written into the target
    std::int64_t alreadyThere = 0;  // items the target already held with the same content
    bool created = false;           // the target had no folder of that name
};

struct StoreCopyResult {
    // Every folder of the source, parents before their subfolders, in the source's order.
    std::vector<FolderCopyCount> folders;

    std::int64_t copied() const;
    std::int64_t alreadyThere() const;
};

// Copies every item of every folder below `from`'s root into the folder of the same path below `to`'s
// root (names compared case-insensitively), creating missing folders with the source's web view settings.
// The roots themselves are matched whatever their names: the items go into the target's tree, and the
// target keeps its name.
//
// An item is copied unless the target folder already holds one with the same message class, built-in
// fields and user fields (names compared case-insensitively, in any order): running the copy again copies
// nothing, and an item changed in the source since is copied as a new item beside the old one (nothing
// ties a copy to its original). Identical items count one for one: two alike in the source need two in the
// target.
//
// The whole copy is one transaction in each store: when anything fails (StoreError, a write the target
// refuses) the target is left as it was. Fails (StoreError) when both are the same store.
StoreCopyResult copyStore(PersonalStore& from, PersonalStore& to);

}  // namespace horalux::store
