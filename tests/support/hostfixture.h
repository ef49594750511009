// A host application over real store files for add-in tests: temporary registry, a profile of stores
// in a temporary folder, and the process-wide host application set for the test's lifetime.
#pragma once

#include "addin/core/hostapplication.h"
#include "hosts/headless/headlessapplication.h"
#include "platform/registry/regional.h"
#include "platform/store/profile.h"
#include "tests/support/registryenvironment.h"
#include "tests/support/storefixture.h"

#include <memory>
#include <string>
#include <vector>

namespace horalux::testsupport {

// Store options reading filter dates as the given regional settings say, as the desktop and CLI do.
inline store::StoreOptions regionalOptions(const base::RegionalSettings& regional) {
    return store::optionsFor(regional);
}

inline const base::RegionalSettings kUsRegional{".", "M/d/yyyy", "h:mm:ss tt"};
inline const base::RegionalSettings kGermanRegional{",", "dd.MM.yyyy", "HH:mm:ss"};

class HostFixture {
  public:
    explicit HostFixture(base::RegionalSettings regional = kUsRegional) : m_regional(std::move(regional)) {
        m_registry.setRegional(m_regional);
    }
    ~HostFixture() { core::setHostApplication(nullptr); }
    HostFixture(const HostFixture&) = delete;
    HostFixture& operator=(const HostFixture&) = delete;

    // A blank store (root "Horalux") or an empty one with another root name, to be listed in the profile.
    std::shared_ptr<store::PersonalStore> addBlankStore(const std::string& file) {
        auto created = store::createBlankStore(m_dir / file, options());
        m_files.push_back((m_dir / file).string());
        return created;
    }
    std::shared_ptr<store::PersonalStore> addStore(const std::string& file, const std::string& root) {
        auto created = store::PersonalStore::create(m_dir / file, root, options());
        m_files.push_back((m_dir / file).string());
        return created;
    }

    // Opens the profile and makes its application the process-wide host application.
    std::shared_ptr<desktop::HeadlessApplication> start() {
        auto nameSpace = std::make_shared<store::StoreNameSpace>(
            std::make_shared<store::MemoryProfileStorage>(m_files), options());
        m_app = std::make_shared<desktop::HeadlessApplication>(nameSpace);
        core::setHostApplication(m_app);
        return m_app;
    }

    store::StoreOptions options() const { return regionalOptions(m_regional); }
    const base::RegionalSettings& regional() const { return m_regional; }
    const TempDir& dir() const { return m_dir; }

  private:
    testsupport::ScopedRegistry m_registry;
    TempDir m_dir;
    base::RegionalSettings m_regional;
    std::vector<std::string> m_files;
    std::shared_ptr<desktop::HeadlessApplication> m_app;
};

}  // namespace horalux::testsupport
