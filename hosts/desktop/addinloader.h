// Loads the add-ins registered for the user (load behaviour 3) and calls their connection events: each
// library is found through its class registration, opened with dlopen, checked for the contract version
// and asked for its connection object. Problems are collected, never raised: the desktop starts anyway.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/host/plugin.h"

#include <memory>
#include <string>
#include <vector>

namespace horalux::desktop {

// The host's record of one add-in: its ProgID, the object it published, the services it was handed.
class DesktopAddInInstance : public host::AddInInstance {
  public:
    DesktopAddInInstance(std::string progId, host::HostServices services)
        : m_progId(std::move(progId)), m_services(std::move(services)) {}
    std::string ProgId() const override { return m_progId; }
    std::shared_ptr<host::Dispatch> object() const override { return m_object; }
    void setObject(std::shared_ptr<host::Dispatch> value) override { m_object = std::move(value); }
    const host::HostServices& services() const override { return m_services; }

  private:
    std::string m_progId;
    std::shared_ptr<host::Dispatch> m_object;
    host::HostServices m_services;
};

// Where a registered add-in's library lies, read from the registry store.
struct RegisteredAddIn {
    std::string progId;
    std::string library;  // empty when the class registration does not lead to one
    std::string problem;  // why not, in words
};

// The user's add-ins with load behaviour 3, in the order of their keys.
std::vector<RegisteredAddIn> registeredAddIns();

class AddInLoader {
  public:
    explicit AddInLoader(host::HostServices services);
    ~AddInLoader();
    AddInLoader(const AddInLoader&) = delete;
    AddInLoader& operator=(const AddInLoader&) = delete;

    // Loads every registered add-in and calls OnConnection. Returns one line per add-in that could not be
    // loaded or connected ("Horalux.Connect: <why>").
    std::vector<std::string> connectAll(const std::shared_ptr<host::Application>& application,
                                        host::ConnectMode mode);
    // Loads one library and connects its class of that ProgID; the problem in words, empty on success.
    std::string connect(const std::string& progId, const std::string& library,
                        const std::shared_ptr<host::Application>& application, host::ConnectMode mode);

    void startupComplete();
    // OnBeginShutdown for every add-in, then OnDisconnection; the connections are dropped. Runs once.
    void shutdown(host::DisconnectMode mode = host::DisconnectMode::HostShutdown);

    std::size_t connectedCount() const { return m_addIns.size(); }
    // The object the add-in of that ProgID published, or none.
    std::shared_ptr<host::Dispatch> publishedObject(const std::string& progId) const;

  private:
    struct Loaded;
    host::HostServices m_services;
    std::vector<std::unique_ptr<Loaded>> m_addIns;
};

}  // namespace horalux::desktop
