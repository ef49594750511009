// Starting the desktop host for automation.
#include "setup/automation/automationclient.h"

#include "hosts/desktop/desktophost.h"

#include <exception>

namespace horalux::setup {

// Takes the application object from a desktop host made in this process; keepAlive holds the host
// itself, and any exception becomes an empty connection carrying the exception's message.
HostConnection connectDesktopHost() {
    HostConnection connection;
    try {
        auto desktopHost = std::make_shared<desktop::DesktopHost>();
        desktopHost->startAutomation();
        connection.application = desktopHost->application();
        connection.keepAlive = desktopHost;
        if (!connection.application) {
            connection.problem = "the desktop host has no application object";
        }
    } catch (const std::exception& e) {
        // Resetting drops whatever was set before the throw, so a failed start never returns a
        // half-filled connection that still holds a host.
        connection = HostConnection{};
        connection.problem = e.what();
    }
    return connection;
}

}  // namespace horalux::setup
