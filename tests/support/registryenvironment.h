// Test fixture: both registry scopes in files of a temporary folder (through HORALUX_USER_REGISTRY and
// HORALUX_MACHINE_REGISTRY), and the user's cache folder (XDG_CACHE_HOME) there too, so tests never touch
// the real user's or machine's settings or working table; the registry is installed as the add-in's
// settings service, as the programs do.
#pragma once

#include "platform/registry/regional.h"
#include "platform/registry/registry.h"
#include "tests/support/tempdir.h"

#include <filesystem>

namespace horalux::testsupport {

class ScopedRegistry {
  public:
    ScopedRegistry();
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

    std::filesystem::path userFile() const { return m_dir / "user" / "registry.json"; }
    std::filesystem::path machineFile() const { return m_dir / "machine" / "registry.json"; }
    std::filesystem::path file(registry::Scope scope) const {
        return scope == registry::Scope::User ? userFile() : machineFile();
    }
    const TempDir& dir() const { return m_dir; }

    // Stores regional settings in the user scope, as a user would have chosen them.
    void setRegional(const base::RegionalSettings& settings) const;

  private:
    TempDir m_dir;
    ScopedEnv m_user;
    ScopedEnv m_machine;
    ScopedEnv m_cache;  // the per-user working table goes below the folder too
};

}  // namespace horalux::testsupport
