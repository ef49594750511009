// Where the user's regional settings come from: the registry's "Control Panel\International" values, or
// the environment's locale where a value is absent. Formatting by them is base/regional.h's.
#pragma once

#include "base/regional.h"

#include <string_view>

namespace horalux::registry {

using base::RegionalSettings;

// Where the user's values live in the user scope of the registry.
inline constexpr std::string_view kInternationalKey = "Control Panel\\International";

// The user's settings: each value from the registry, or from the environment's locale when absent.
RegionalSettings currentRegionalSettings();

// The environment's locale alone (LC_ALL / LC_* / LANG), its short date forced to a four-digit year.
RegionalSettings localeRegionalSettings();

}  // namespace horalux::registry
