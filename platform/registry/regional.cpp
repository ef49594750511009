// The user's regional settings as the registry keeps them, with the environment's locale as fallback.
#include "platform/registry/regional.h"

#include "platform/registry/registry.h"

#include <langinfo.h>
#include <locale.h>

#include <variant>

namespace horalux::registry {
namespace {

// Only a non-empty REG_SZ in the user scope wins; a missing value, an empty string or a value of
// another type gives the fallback.
std::string lookupOr(std::string_view name, const std::string& fallback) {
    const std::optional<RegValue> value = readRegistryValue(Scope::User, kInternationalKey, name);
    if (value) {
        if (const auto* text = std::get_if<std::string>(&*value); text != nullptr && !text->empty()) {
            return *text;
        }
    }
    return fallback;
}

}  // namespace

RegionalSettings localeRegionalSettings() {
    RegionalSettings settings = base::kInvariantRegional;
    // The empty name takes the locale from the environment; if that fails, the invariant settings
    // come back unchanged.
    locale_t locale = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        return settings;
    }
    // The strings are copied before freelocale, which would invalidate the pointers nl_langinfo_l
    // returns.
    const std::string radix = nl_langinfo_l(RADIXCHAR, locale);
    const std::string dateFormat = nl_langinfo_l(D_FMT, locale);
    const std::string timeFormat = nl_langinfo_l(T_FMT, locale);
    freelocale(locale);
    if (!radix.empty()) {
        settings.decimalSeparator = radix;
    }
    // The date pattern is used only if hasDayMonthYear accepts it, and the time pattern only if
    // non-empty; otherwise the invariant one stays.
    if (const std::string pattern = base::patternFromStrftime(dateFormat); base::hasDayMonthYear(pattern)) {
        settings.shortDate = pattern;
    }
    if (const std::string pattern = base::patternFromStrftime(timeFormat); !pattern.empty()) {
        settings.timeFormat = pattern;
    }
    return settings;
}

RegionalSettings currentRegionalSettings() {
    // Each value falls back on its own, so a registry holding only sShortDate still gets the
    // locale's separator and time format.
    const RegionalSettings fallback = localeRegionalSettings();
    return RegionalSettings{lookupOr("sDecimal", fallback.decimalSeparator),
                            lookupOr("sShortDate", fallback.shortDate),
                            lookupOr("sTimeFormat", fallback.timeFormat)};
}

}  // namespace horalux::registry
