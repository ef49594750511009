// The walk: an absolute path starts among the stores' root folders, a relative one below the folder the
// active explorer shows. A missing name is skipped at the first store-level lookup and below the
// explorer's folder until a store-level lookup happens; after one, it makes the resolution fail.
#include "addin/core/folderresolution.h"

#include "addin/core/hostapplication.h"
#include "addin/settings/settingsstore.h"

namespace horalux::core {
namespace {

std::shared_ptr<host::MAPIFolder> explorerFolder(const std::shared_ptr<host::Application>& application) {
    if (!application) {
        return nullptr;
    }
    try {
        const auto explorer = application->ActiveExplorer();
        return explorer ? explorer->CurrentFolder() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Found by name, or none when the collection has no such folder or cannot be read.
std::shared_ptr<host::MAPIFolder> lookUp(const std::shared_ptr<host::Folders>& folders,
                                         std::string_view name) {
    try {
        return folders ? folders->Item(name) : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<host::Folders> storeRoots(const std::shared_ptr<host::Application>& application) {
    try {
        return application ? application->GetNamespace("MAPI")->Folders() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<host::Folders> subfolders(const std::shared_ptr<host::MAPIFolder>& folder) {
    try {
        return folder->Folders();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

std::string GetFolderPath(items::ItemKind kind) {
    const items::KindDef& def = items::kindDef(kind);
    std::string stored = settings::ReadSetting(host::SettingsScope::User, def.pathSetting);
    return stored.empty() ? std::string(def.defaultPath) : stored;
}

std::string GetFolderPath(std::string_view key) {
    const auto kind = items::kindOfFolderKey(key);
    return kind ? GetFolderPath(*kind) : std::string("no");
}

std::shared_ptr<host::MAPIFolder> GetFolderFromPath(std::string_view path) {
    const auto application = hostApplication();
    std::shared_ptr<host::MAPIFolder> current;
    if (!path.empty() && path.front() == '\\') {
        path.remove_prefix(1);
    } else {
        current = explorerFolder(application);
    }
    bool storeLookupDone = false;
    while (!path.empty()) {
        const auto separator = path.find('\\');
        const std::string_view component = path.substr(0, separator);
        path = separator == std::string_view::npos ? std::string_view{} : path.substr(separator + 1);
        const bool storeLevel = !current;
        const auto found =
            storeLevel ? lookUp(storeRoots(application), component) : lookUp(subfolders(current), component);
        const bool firstStoreLookup = storeLevel && !storeLookupDone;
        if (storeLevel) {
            storeLookupDone = true;
        }
        if (found) {
            current = found;
            continue;
        }
        if (firstStoreLookup) {
            continue;
        }
        if (storeLookupDone) {
            throw FolderResolutionError("no folder \"" + std::string(component) +
                                        "\" on the way to the folder");
        }
        // Below the explorer's folder before any store-level lookup: skip the name and stay.
    }
    return current;
}

std::shared_ptr<host::MAPIFolder> GetFolder(items::ItemKind kind) {
    return GetFolderFromPath(GetFolderPath(kind));
}

std::shared_ptr<host::MAPIFolder> GetFolder(std::string_view key) {
    return GetFolderFromPath(GetFolderPath(key));
}

}  // namespace horalux::core
