// Storage of the process-wide host application.
#include "addin/core/hostapplication.h"

namespace horalux::core {
namespace {

std::shared_ptr<host::Application>& slot() {
    static std::shared_ptr<host::Application> application;
    return application;
}

}  // namespace

void setHostApplication(std::shared_ptr<host::Application> application) {
    slot() = std::move(application);
}

std::shared_ptr<host::Application> hostApplication() {
    return slot();
}

}  // namespace horalux::core
