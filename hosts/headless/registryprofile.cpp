// Reading and writing the profile's list of store files.
#include "hosts/headless/registryprofile.h"

#include "platform/registry/registry.h"
#include "platform/store/storeerror.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace horalux::desktop {
namespace {

// The registry locks each of its own writes only; the profile's read-change-write cycle needs one lock
// around both, taken on a file of its own so that the registry's lock inside it is never waited on twice.
class ProfileLock {
  public:
    ProfileLock() {
        const std::filesystem::path file =
            registry::registryFile(registry::Scope::User).string() + ".profile.lock";
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
        m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
            }
        }
        if (m_fd < 0) {
            throw store::StoreError(file.string() + ": cannot lock the profile's list of stores");
        }
    }
    ~ProfileLock() { ::close(m_fd); }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

  private:
    int m_fd = -1;
};

}  // namespace

std::vector<std::string> RegistryProfileStorage::load() {
    const auto value = registry::readRegistryValue(registry::Scope::User, kProfileKey, kProfileStoresValue);
    if (!value) {
        return {};
    }
    if (const auto* list = std::get_if<std::vector<std::string>>(&*value)) {
        return *list;
    }
    return {};
}

void RegistryProfileStorage::save(const std::vector<std::string>& paths) {
    if (!registry::writeRegistryValue(registry::Scope::User, kProfileKey, kProfileStoresValue, paths)) {
        throw store::StoreError(registry::registryFile(registry::Scope::User).string() +
                                ": cannot record the profile's stores");
    }
}

void RegistryProfileStorage::update(const std::function<void(std::vector<std::string>&)>& change) {
    const ProfileLock lock;
    auto paths = load();
    change(paths);
    save(paths);
}

}  // namespace horalux::desktop
