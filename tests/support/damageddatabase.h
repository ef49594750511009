// Test fixture: an SQLite database file damaged as a failing disk or a stray write damages one, with its
// header and schema page intact, so that only a check of every page finds the fault.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace horalux::testsupport {

// The file's bytes with the second page (the root of the first table made) overwritten.
inline std::string withSecondPageDamaged(std::string database) {
    if (database.size() < 100) {
        return database;
    }
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(database[at]); };
    std::size_t pageSize = (static_cast<std::size_t>(byte(16)) << 8) | byte(17);
    if (pageSize == 1) {
        pageSize = 65536;  // how the header writes the largest page size
    }
    const std::size_t end = std::min(database.size(), 2 * pageSize);
    if (end > pageSize) {
        std::fill(database.begin() + static_cast<std::ptrdiff_t>(pageSize),
                  database.begin() + static_cast<std::ptrdiff_t>(end), '\x5a');
    }
    return database;
}

}  // namespace horalux::testsupport
