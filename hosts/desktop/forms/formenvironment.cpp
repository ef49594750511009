// Fallbacks of the form environment: the user's regional settings and the local clock.
#include "hosts/desktop/forms/formenvironment.h"

#include <ctime>

namespace horalux::desktop {

base::RegionalSettings regionalOf(const FormEnvironment& environment) {
    return environment.regional ? environment.regional() : registry::currentRegionalSettings();
}

base::DateTime nowOf(const FormEnvironment& environment) {
    if (environment.now) {
        return environment.now();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return base::makeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec);
}

}  // namespace horalux::desktop
