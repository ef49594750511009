// The process-wide host application: kept by Attach, released by Detach, used by folder resolution and
// the menu. Everything runs on the host's user-interface thread, so no lock guards it.
#pragma once

#include "addin/host/objectmodel.h"

#include <memory>

namespace horalux::core {

void setHostApplication(std::shared_ptr<host::Application> application);
// None before Attach and after Detach.
std::shared_ptr<host::Application> hostApplication();

}  // namespace horalux::core
