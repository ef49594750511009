// Name matching shared by folders and user fields.
#include "platform/store/records.h"

namespace horalux::store::detail {

// Finds an item's user field by name, comparing ASCII letters case-insensitively, and returns the
// first match in stored order or null when none matches; the non-const form lets the caller change
// the field.
const PropertyRecord* ItemRecord::findProperty(std::string_view name) const {
    for (const auto& p : properties) {
        if (sameName(p.name, name)) {
            return &p;
        }
    }
    return nullptr;
}

PropertyRecord* ItemRecord::findProperty(std::string_view name) {
    for (auto& p : properties) {
        if (sameName(p.name, name)) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace horalux::store::detail
