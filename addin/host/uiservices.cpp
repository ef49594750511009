// The process-wide UI services and their headless defaults.
#include "addin/host/uiservices.h"

#include <mutex>

namespace horalux::host {
namespace {

std::mutex g_mutex;
std::shared_ptr<const ScreenService> g_screen;

}  // namespace

std::shared_ptr<const ScreenService> screenService() {
    std::lock_guard lock(g_mutex);
    if (!g_screen) {
        g_screen = std::make_shared<FixedScreen>();
    }
    return g_screen;
}

void setScreenService(std::shared_ptr<const ScreenService> service) {
    std::lock_guard lock(g_mutex);
    g_screen = std::move(service);
}

}  // namespace horalux::host
