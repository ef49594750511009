// The empty store the product ships ("blank.pst"): root folder "Horalux" and every folder the add-in's
// folder keys point to by default (the item schema's default paths), with no items.
#pragma once

#include "addin/items/itemschema.h"
#include "platform/store/personalstore.h"

#include <array>
#include <string_view>

namespace horalux::store {

inline constexpr std::string_view kBlankStoreRoot = "Horalux";

using BlankStoreFolders = std::array<std::string_view, items::kItemKindCount>;

// The item kinds' default paths below the root, parents before children, in the order they are created.
BlankStoreFolders blankStoreFolders();
inline const BlankStoreFolders kBlankStoreFolders = blankStoreFolders();

// Fails with StoreError if the file exists; a failed build leaves no file behind.
std::shared_ptr<PersonalStore> createBlankStore(const std::filesystem::path& path, StoreOptions options = {});

}  // namespace horalux::store
