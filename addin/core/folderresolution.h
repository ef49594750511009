// Folder resolution: a folder key to its path (the user's setting or the default), and a path to a folder
// by walking the tree from the open stores, or from the folder shown in the active explorer.
#pragma once

#include "addin/host/objectmodel.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::core {

struct FolderKeyInfo {
    std::string_view key;
    std::string_view settingName;
    std::string_view defaultPath;
};

// The nine folder keys with their settings value and default path.
inline constexpr std::array<FolderKeyInfo, 9> kFolderKeys = {{
    {"TimeEntries", "Path_TimeEntries", "\\Horalux\\1. Time Entries"},
    {"Expenses", "Path_Expenses", "\\Horalux\\2. Expenses"},
    {"Activities", "Path_Activities", "\\Horalux\\1. Time Entries\\Activities"},
    {"Employees", "Path_Employees", "\\Horalux\\1. Time Entries\\Employees"},
    {"ExpenseTypes", "Path_ExpenseTypes", "\\Horalux\\1. Time Entries\\Expense Types"},
    {"ExpenseTypesData", "Path_ExpenseTypesData", "\\Horalux\\1. Time Entries\\Expense Types Data"},
    {"Projects", "Path_Projects", "\\Horalux\\1. Time Entries\\Projects"},
    {"Rates", "Path_Rates", "\\Horalux\\1. Time Entries\\Rates"},
    {"RatesData", "Path_RatesData", "\\Horalux\\1. Time Entries\\Rates Data"},
}};

// The key's info, compared exactly (case matters); none for any other text.
std::optional<FolderKeyInfo> folderKeyInfo(std::string_view key);

// A path that names a missing folder after a store-level lookup. Callers in the add-in treat it as none;
// the forms receive it as an automation error.
class FolderResolutionError : public host::AutomationError {
  public:
    using host::AutomationError::AutomationError;
};

// The stored path of the key's "Path_" setting (user scope), else its default path; "no" for a text that
// is not a folder key.
std::string GetFolderPath(std::string_view key);

// The folder at `path`, or none; throws FolderResolutionError as the walk says.
std::shared_ptr<host::MAPIFolder> GetFolderFromPath(std::string_view path);

// GetFolderFromPath(GetFolderPath(key)).
std::shared_ptr<host::MAPIFolder> GetFolder(std::string_view key);

}  // namespace horalux::core
