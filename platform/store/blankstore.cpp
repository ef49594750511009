// Builds the empty store, all folders in one transaction.
#include "platform/store/blankstore.h"

#include <algorithm>

namespace horalux::store {

// Strips the leading "\Horalux\" from each kind's default path, so "\Horalux\A\B" becomes "A\B"; a
// path outside the root is kept as written. The array has kItemKindCount slots, so allKinds must
// not yield more kinds than that.
BlankStoreFolders blankStoreFolders() {
    BlankStoreFolders folders{};
    const std::string rootPrefix = "\\" + std::string(kBlankStoreRoot) + "\\";
    std::size_t n = 0;
    for (const items::KindDef& def : items::allKinds()) {
        std::string_view path = def.defaultPath;
        if (path.starts_with(rootPrefix)) {
            path.remove_prefix(rootPrefix.size());
        }
        folders[n++] = path;
    }
    // A parent's path is a prefix of its children's, so it sorts before them.
    std::sort(folders.begin(), folders.end());
    return folders;
}

// Each path is walked from the root folder: for "A\B\C", A and then B are looked up by name and C
// is added under B.
std::shared_ptr<PersonalStore> createBlankStore(const std::filesystem::path& path, StoreOptions options) {
    auto store = PersonalStore::create(path, kBlankStoreRoot, std::move(options));
    try {
        auto transaction = store->transaction();
        for (const std::string_view folderPath : kBlankStoreFolders) {
            auto parent = store->rootFolder();
            std::string_view rest = folderPath;
            for (auto separator = rest.find('\\'); separator != std::string_view::npos;
                 separator = rest.find('\\')) {
                parent = parent->Folders()->Item(rest.substr(0, separator));
                rest.remove_prefix(separator + 1);
            }
            parent->Folders()->Add(rest);
        }
        transaction.commit();
    } catch (...) {
        // The store reference is released before the database file and its "-wal" and "-shm"
        // companions are removed; removal errors are ignored, and the original exception is
        // rethrown.
        store.reset();
        std::error_code error;
        std::filesystem::remove(path, error);
        std::filesystem::remove(path.string() + "-wal", error);
        std::filesystem::remove(path.string() + "-shm", error);
        throw;
    }
    return store;
}

}  // namespace horalux::store
