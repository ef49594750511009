// Builds the empty store, all folders in one transaction.
#include "platform/store/blankstore.h"

namespace horalux::store {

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
