// The object model classes of the personal folders store: folders, their items and the items' user
// fields, working on a StoreBackend. Items are edited in memory and written by Save.
#pragma once

#include "addin/host/objectmodel.h"
#include "platform/store/storebackend.h"

#include <memory>
#include <optional>
#include <vector>

namespace horalux::store::detail {

std::shared_ptr<host::MAPIFolder> makeFolder(std::shared_ptr<StoreBackend> core, std::int64_t id);

}  // namespace horalux::store::detail
