// Store options made from the user's regional settings.
#include "platform/store/storeoptions.h"

namespace horalux::store {

StoreOptions optionsFor(const base::RegionalSettings& regional) {
    StoreOptions options;
    options.parseDate = [regional](std::string_view text) { return base::parseShortDate(text, regional); };
    options.decimalSeparator = regional.decimalSeparator;
    return options;
}

}  // namespace horalux::store
