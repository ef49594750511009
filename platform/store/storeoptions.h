// What a store session needs from the user's place: how dates and numbers in filters are written.
// Injected so that tests fix the short date format and the decimal separator.
#pragma once

#include "base/datetime.h"
#include "base/isodate.h"
#include "base/regional.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::host {
class Item;
}

namespace horalux::store {

using DateParser = std::function<std::optional<base::DateTime>(std::string_view)>;

struct StoreOptions {
    // Reads the date values of filters (the user's short date format); a date alone means midnight. The
    // neutral "YYYY-MM-DD" form stands where no regional format is injected.
    DateParser parseDate = base::parseIsoDateTime;
    // Accepted in number values of filters besides ".".
    std::string decimalSeparator = ".";
    // Opens an item in its form (the desktop host); without it, Display fails as on a host without windows.
    std::function<void(std::shared_ptr<host::Item>)> displayItem;
};

// Options of a session in the user's place: filter dates in the short date format of `regional`, numbers
// with its decimal separator.
StoreOptions optionsFor(const base::RegionalSettings& regional);

}  // namespace horalux::store
