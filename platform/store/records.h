// Plain copies of what the store keeps for a folder and an item; the backend reads and writes these,
// and the object model classes work on them in memory until Save.
#pragma once

#include "base/text.h"

#include "addin/host/objectmodel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::store::detail {

struct PropertyRecord {
    std::string name;
    host::PropertyType type = host::PropertyType::Text;
    host::PropertyValue value;
};

struct ItemRecord {
    std::int64_t id = 0;  // 0 until the item is first saved
    std::string messageClass;
    std::optional<std::int64_t> start;  // local seconds since 1970-01-01
    // A start another tool stored as something other than a whole number of seconds (text, a fraction),
    // as that tool wrote it; `start` is then none. Kept apart so that readers can name the item instead
    // of taking it for some date, and so that a save which leaves the start alone writes it back as it was.
    std::optional<std::string> unreadableStart;
    std::int32_t duration = 0;
    std::string subject;
    std::string mileage;
    std::string role;
    std::optional<std::int64_t> dateCompleted;
    std::vector<PropertyRecord> properties;
    // How many times the item was saved, as the store held it when this copy was read or last saved.
    std::int64_t changeCount = 0;
    bool deleted = false;

    const PropertyRecord* findProperty(std::string_view name) const;
    PropertyRecord* findProperty(std::string_view name);
};

struct FolderRecord {
    std::int64_t id = 0;
    std::optional<std::int64_t> parent;
    std::string name;
    std::string webViewUrl;
    bool webViewOn = false;
};

// Folder and user field names compare case-insensitively (ASCII letters).
inline bool sameName(std::string_view a, std::string_view b) {
    return base::equalsIgnoreCase(a, b);
}
using base::foldCase;

inline std::optional<std::int64_t> toSeconds(std::optional<base::DateTime> t) {
    if (!t) {
        return std::nullopt;
    }
    return t->time_since_epoch().count();
}

inline std::optional<base::DateTime> fromSeconds(std::optional<std::int64_t> s) {
    if (!s) {
        return std::nullopt;
    }
    return base::DateTime{std::chrono::seconds{*s}};
}

}  // namespace horalux::store::detail
