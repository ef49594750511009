// Registry files in a temporary folder for the duration of a test.
#include "tests/support/registryenvironment.h"

#include "platform/registry/registrysettings.h"

#include <stdexcept>

namespace horalux::testsupport {

ScopedRegistry::ScopedRegistry()
    : m_user("HORALUX_USER_REGISTRY", (m_dir / "user" / "registry.json").string()),
      m_machine("HORALUX_MACHINE_REGISTRY", (m_dir / "machine" / "registry.json").string()),
      m_cache("XDG_CACHE_HOME", (m_dir / "cache").string()) {
    // Wired as the programs wire it; the service reads the files named by the environment at each call.
    registry::installRegistrySettings();
}

void ScopedRegistry::setRegional(const base::RegionalSettings& settings) const {
    using registry::Scope;
    const bool ok = registry::writeRegistryValue(Scope::User, registry::kInternationalKey, "sDecimal",
                                                 settings.decimalSeparator) &&
                    registry::writeRegistryValue(Scope::User, registry::kInternationalKey, "sShortDate",
                                                 settings.shortDate) &&
                    registry::writeRegistryValue(Scope::User, registry::kInternationalKey, "sTimeFormat",
                                                 settings.timeFormat);
    if (!ok) {
        throw std::runtime_error("cannot store regional settings in " + userFile().string());
    }
}

}  // namespace horalux::testsupport
