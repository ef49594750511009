// Wiring of the desktop: the profile's stores, the application object, the host services, the item
// windows, the explorer and the add-ins, for an interactive start (an explorer window) and for an
// automation start (no window at all).
#pragma once

#include "addin/host/uiservices.h"
#include "hosts/desktop/addinloader.h"
#include "hosts/desktop/inspectors.h"
#include "hosts/desktop/itemlistmodel.h"
#include "hosts/desktop/teamstorewatch.h"
#include "hosts/headless/application.h"
#include "platform/store/profile.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace horalux::desktop {

class ExplorerWindow;
class KeyObserver;

// The add-in object the item forms call, when no loaded add-in published one: the add-in class itself,
// in process, answering by name.
std::shared_ptr<host::Dispatch> makeInProcessAddIn();

// What the application object's Version reports: the object model level this host implements ("10.0"),
// then the host's own build number.
const char* hostVersion();

// The ProgID under which forms find the add-in's object.
inline constexpr const char* kAddInProgId = "Horalux.Connect";

class DesktopHost : public QObject {
    Q_OBJECT
  public:
    // `services`: the host services; empty members are filled with the desktop's own on an interactive
    // start (tests pass their own message service). The profile is the user's, as the command line's.
    explicit DesktopHost(host::HostServices services = {}, QObject* parent = nullptr);
    ~DesktopHost() override;

    // Opens the explorer window, connects the add-ins, and reports in one message what could not be
    // opened or loaded. The window, already shown.
    ExplorerWindow* startInteractive();
    // Connects the add-ins with no window open.
    void startAutomation();
    // Add-ins get OnBeginShutdown and OnDisconnection; runs once.
    void shutdown();

    std::shared_ptr<Application> application() const { return m_application; }
    const host::HostServices& services() const { return m_services; }
    InspectorManager& inspectors() { return *m_inspectors; }
    AddInLoader& addIns() { return *m_addIns; }
    // Problems met on the way (stores skipped, add-ins not loaded), as shown to the user.
    const std::vector<std::string>& problems() const { return m_problems; }
    // The object the item forms call: the add-in's published one, else the in-process one.
    std::shared_ptr<host::Dispatch> addInObject();

  private:
    void openProfile();
    void fillDesktopServices();
    ItemWindowFactory defaultFactory();
    void reportProblems();

    host::HostServices m_services;
    std::shared_ptr<store::StoreNameSpace> m_nameSpace;
    std::shared_ptr<Application> m_application;
    std::unique_ptr<AddInLoader> m_addIns;
    std::unique_ptr<InspectorManager> m_inspectors;
    std::shared_ptr<std::function<void(std::shared_ptr<host::Item>)>> m_display;
    std::shared_ptr<host::Dispatch> m_inProcessAddIn;
    std::vector<std::string> m_storeFiles;
    std::shared_ptr<TeamStoreWatch> m_teamStores;
    std::vector<std::string> m_problems;
    QPointer<ExplorerWindow> m_explorer;
    bool m_shutDown = false;
};

}  // namespace horalux::desktop
