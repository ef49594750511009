// What a store session needs from the user's place: how dates and numbers in filters are written.
// Injected so that tests fix the short date format and the decimal separator.
#pragma once

#include "base/datetime.h"

#include <memory>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::host {
class Item;
}

namespace horalux::store {

using DateParser = std::function<std::optional<base::DateTime>(std::string_view)>;

// "YYYY-MM-DD", optionally followed by " H:MM" or " H:MM:SS"; anything else gives none.
std::optional<base::DateTime> parseIsoDate(std::string_view text);

struct StoreOptions {
    // Reads the date values of filters (the user's short date format); a date alone means midnight.
    DateParser parseDate = parseIsoDate;
    // Accepted in number values of filters besides ".".
    std::string decimalSeparator = ".";
    // Opens an item in its form (the desktop host); without it, Display fails as on a host without windows.
    std::function<void(std::shared_ptr<host::Item>)> displayItem;
};

}  // namespace horalux::store
