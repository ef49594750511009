// Folder resolution: a folder key to its path (the user's setting or the default), and a path to a folder
// by walking the tree from the open stores, or from the folder shown in the active explorer.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/items/itemschema.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::core {

// A path that names a missing folder after a store-level lookup. Callers in the add-in treat it as none;
// the forms receive it as an automation error.
class FolderResolutionError : public host::AutomationError {
  public:
    using host::AutomationError::AutomationError;
};

// The stored path of the kind's "Path_" setting (user scope), else its default path.
std::string GetFolderPath(items::ItemKind kind);
// The same for a folder key as text (typed, or received by the published members); "no" for a text that
// is not a folder key, compared exactly.
std::string GetFolderPath(std::string_view key);

// The folder at `path`, or none; throws FolderResolutionError as the walk says.
std::shared_ptr<host::MAPIFolder> GetFolderFromPath(std::string_view path);

// GetFolderFromPath(GetFolderPath(kind)).
std::shared_ptr<host::MAPIFolder> GetFolder(items::ItemKind kind);
// GetFolderFromPath(GetFolderPath(key)).
std::shared_ptr<host::MAPIFolder> GetFolder(std::string_view key);

}  // namespace horalux::core
