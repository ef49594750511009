// The setup programs reach the host as an automation client would: they start the desktop host in this
// process with no window (as `horalux-desktop --automation` runs) and take its application object, so the
// profile and the stores change through the same code the desktop uses. The host is let go without being
// asked to quit anything.
#pragma once

#include "addin/host/objectmodel.h"

#include <functional>
#include <memory>
#include <string>

namespace horalux::setup {

// An application object and whatever keeps it alive; empty when the host could not be started.
struct HostConnection {
    std::shared_ptr<host::Application> application;
    std::shared_ptr<void> keepAlive;
    std::string problem;  // why the host is not there, in words
};

// Starts or attaches to the host. Never throws: a host that cannot be started comes back empty.
using HostConnector = std::function<HostConnection()>;

// The desktop host in process, connected for automation (the registered add-ins connect and stay idle).
HostConnection connectDesktopHost();

}  // namespace horalux::setup
