// The empty store the product ships ("blank.pst"): root folder "Horalux" and every folder the add-in's
// folder keys point to by default, with no items.
#pragma once

#include "platform/store/personalstore.h"

#include <array>
#include <string_view>

namespace horalux::store {

inline constexpr std::string_view kBlankStoreRoot = "Horalux";

// Folder paths below the root, parents before children, in the order they are created.
inline constexpr std::array<std::string_view, 9> kBlankStoreFolders = {
    "1. Time Entries",
    "1. Time Entries\\Activities",
    "1. Time Entries\\Employees",
    "1. Time Entries\\Expense Types",
    "1. Time Entries\\Expense Types Data",
    "1. Time Entries\\Projects",
    "1. Time Entries\\Rates",
    "1. Time Entries\\Rates Data",
    "2. Expenses",
};

// Fails with StoreError if the file exists; a failed build leaves no file behind.
std::shared_ptr<PersonalStore> createBlankStore(const std::filesystem::path& path, StoreOptions options = {});

}  // namespace horalux::store
