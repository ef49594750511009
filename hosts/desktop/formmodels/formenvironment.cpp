// Fallbacks of the form environment: the user's regional settings and the local clock.
#include "hosts/desktop/formmodels/formenvironment.h"

namespace horalux::desktop {

base::RegionalSettings regionalOf(const FormEnvironment& environment) {
    return environment.regional ? environment.regional() : registry::currentRegionalSettings();
}

base::DateTime nowOf(const FormEnvironment& environment) {
    return environment.now ? environment.now() : base::systemNow();
}

}  // namespace horalux::desktop
