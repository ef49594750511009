// An item's values as one plain copy, taken through the object model item by item (where a store offers
// no bulk read) and written back as a new item: a store copied into another, a deleted item restored.
#pragma once

#include "addin/host/objectmodel.h"

#include <memory>

namespace horalux::host {

ItemData itemDataOf(Item& item);

// A new item of `items` holding `data`, saved. A field that held nothing is made holding nothing.
std::shared_ptr<Item> addItemFrom(Items& items, const ItemData& data);

}  // namespace horalux::host
