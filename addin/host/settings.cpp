// The process-wide settings service and the empty one that stands in before the program installs its own.
#include "addin/host/settings.h"

#include <mutex>

namespace horalux::host {
namespace {

// Answers every read with nothing (no text, no key, empty name lists), reports false for every
// write and delete, and gives the invariant regional settings. A caller that checks results
// therefore sees a store that neither holds nor keeps anything.
class NoSettings : public SettingsService {
  public:
    std::optional<std::string> readString(SettingsScope, std::string_view, std::string_view) const override {
        return std::nullopt;
    }
    bool writeString(SettingsScope, std::string_view, std::string_view, std::string_view) override {
        return false;
    }
    base::RegionalSettings regionalSettings() const override { return base::kInvariantRegional; }
    bool writeNumber(SettingsScope, std::string_view, std::string_view, std::uint32_t) override {
        return false;
    }
    bool deleteValue(SettingsScope, std::string_view, std::string_view) override { return false; }
    bool keyExists(SettingsScope, std::string_view) const override { return false; }
    std::vector<std::string> subkeyNames(SettingsScope, std::string_view) const override { return {}; }
    std::vector<std::string> valueNames(SettingsScope, std::string_view) const override { return {}; }
    bool deleteKey(SettingsScope, std::string_view) override { return false; }
};

// Guards g_settings in both settingsService and setSettingsService, so installing a service and
// reading it can happen on different threads.
std::mutex g_mutex;
std::shared_ptr<SettingsService> g_settings;

}  // namespace

std::shared_ptr<SettingsService> settingsService() {
    std::lock_guard lock(g_mutex);
    // Built on the first request, and again after setSettingsService(nullptr) has emptied the
    // pointer; that is how nullptr brings the empty service back.
    if (!g_settings) {
        g_settings = std::make_shared<NoSettings>();
    }
    // Hands out a shared_ptr copy, so a caller keeps the service it got alive even if another is
    // installed afterwards.
    return g_settings;
}

void setSettingsService(std::shared_ptr<SettingsService> service) {
    std::lock_guard lock(g_mutex);
    g_settings = std::move(service);
}

}  // namespace horalux::host
