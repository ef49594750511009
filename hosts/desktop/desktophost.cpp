// The desktop's wiring.
#include "hosts/desktop/desktophost.h"

#include "addin/core/connect.h"
#include "addin/core/hostapplication.h"
#include "addin/settings/settingsstore.h"
#include "hosts/desktop/explorerwindow.h"
#include "hosts/desktop/forms/inspectorwindow.h"
#include "hosts/desktop/helpviewer.h"
#include "hosts/desktop/keyobserver.h"
#include "hosts/desktop/qtservices.h"
#include "hosts/headless/profileopener.h"
#include "platform/registry/registrysettings.h"
#include "platform/store/teamstoreaddress.h"

#include <QApplication>

#include <cctype>

namespace horalux::desktop {
namespace {

store::StoreOptions storeOptions(const base::RegionalSettings& regional,
                                 std::shared_ptr<std::function<void(std::shared_ptr<host::Item>)>> display) {
    store::StoreOptions options = store::optionsFor(regional);
    options.displayItem = [display](std::shared_ptr<host::Item> item) {
        if (!*display) {
            throw host::AutomationError("there is no window to display the item in");
        }
        (*display)(std::move(item));
    };
    return options;
}

}  // namespace

const char* hostVersion() {
    return HORALUX_HOST_VERSION;
}

std::shared_ptr<host::Dispatch> makeInProcessAddIn() {
    // The add-in's own published object, owned together with the add-in it calls (the object holds the
    // add-in only weakly, as the plug-in's does).
    struct Owner {
        core::Connect connect;
        std::shared_ptr<host::Dispatch> object = connect.dispatch();
    };
    auto owner = std::make_shared<Owner>();
    return std::shared_ptr<host::Dispatch>(owner, owner->object.get());
}

DesktopHost::DesktopHost(host::HostServices services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_display(std::make_shared<std::function<void(std::shared_ptr<host::Item>)>>()) {
    // The desktop's wiring: settings come from the registry, for this host and the add-in in its process.
    if (!m_services.settings) {
        m_services.settings = std::make_shared<registry::RegistrySettings>();
    }
    host::setSettingsService(m_services.settings);
    openProfile();
}

DesktopHost::~DesktopHost() {
    shutdown();
    // The window calls back into this host (opening items); it does not outlive it.
    delete m_explorer.data();
    core::setHostApplication(nullptr);
}

void DesktopHost::openProfile() {
    auto opened =
        desktop::openProfile(userProfile(), storeOptions(m_services.settings->regionalSettings(), m_display));
    m_nameSpace = opened.nameSpace;
    // The opener words each problem as the command line prints it after "horalux: "; the message box lists
    // them as sentences.
    for (std::string& problem : opened.problems()) {
        problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
        m_problems.push_back(std::move(problem));
    }
    std::vector<TeamStoreWatch::MarkReader> teamStores;
    for (const auto& personal : m_nameSpace->stores()) {
        if (store::isTeamStoreAddress(personal->location())) {
            teamStores.emplace_back([personal] { return personal->changeMark(); });
        } else {
            m_storeFiles.push_back(personal->location());
        }
    }
    m_teamStores = std::make_shared<TeamStoreWatch>(std::move(teamStores));
    m_application = std::make_shared<Application>(m_nameSpace, hostVersion());
    // Folder resolution (the add-in's and the explorer's) walks this application's stores.
    core::setHostApplication(m_application);
}

void DesktopHost::fillDesktopServices() {
    if (!m_services.screen) {
        m_services.screen = std::make_shared<QtScreenService>();
    }
    if (!m_services.messages) {
        m_services.messages = std::make_shared<QtMessageService>();
    }
    if (!m_services.fileDialogs) {
        m_services.fileDialogs = std::make_shared<QtFileDialogService>();
    }
    if (!m_services.documents) {
        m_services.documents = std::make_shared<QtDocumentService>();
    }
    if (!m_services.help) {
        m_services.help = std::make_shared<QtHelpViewer>();
    }
    if (!m_services.keys) {
        m_services.keys = std::make_shared<KeyObserver>();
    }
    if (!m_services.timers) {
        m_services.timers = std::make_shared<QtTimerService>();
    }
    host::setScreenService(m_services.screen);
}

std::shared_ptr<host::Dispatch> DesktopHost::addInObject() {
    if (m_addIns) {
        if (auto published = m_addIns->publishedObject(kAddInProgId)) {
            return published;
        }
    }
    if (!m_inProcessAddIn) {
        m_inProcessAddIn = makeInProcessAddIn();
    }
    return m_inProcessAddIn;
}

ItemWindowFactory DesktopHost::defaultFactory() {
    return [this](std::shared_ptr<host::Item> item) -> QMainWindow* {
        FormEnvironment environment;
        environment.addIn = addInObject();
        environment.messages = m_services.messages;
        environment.regional = [settings = m_services.settings] { return settings->regionalSettings(); };
        return new InspectorWindow(std::move(item), std::move(environment));
    };
}

ExplorerWindow* DesktopHost::startInteractive() {
    fillDesktopServices();
    m_inspectors = std::make_unique<InspectorManager>(m_application, defaultFactory());
    *m_display = [this](std::shared_ptr<host::Item> item) { m_inspectors->display(std::move(item)); };

    ExplorerServices services;
    services.application = m_application;
    services.messages = m_services.messages;
    services.openItem = [this](std::shared_ptr<host::Item> item) { m_inspectors->display(std::move(item)); };
    services.list = defaultListEnvironment();
    services.storeFiles = m_storeFiles;
    if (!m_teamStores->empty()) {
        services.othersChanged = [watch = m_teamStores] { return watch->changed(); };
    }
    // The explorer's own ticks (the running timer's minute) stay apart from the add-ins' timer service,
    // which counts what the add-ins run.
    services.clock = m_services.clock;
    services.readSetting = [](std::string_view name) {
        return settings::ReadSetting(host::SettingsScope::User, name);
    };
    services.writeSetting = [](std::string_view name, std::string_view value) {
        settings::WriteSetting(host::SettingsScope::User, name, value);
    };
    auto* window = new ExplorerWindow(std::move(services));
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_explorer = window;
    connect(m_inspectors.get(), &InspectorManager::itemSaved, window, &ExplorerWindow::refresh);
    window->show();
    m_application->addExplorer(window->explorer());

    // The explorer is open before the add-ins connect: an add-in that sees no window stays idle.
    m_addIns = std::make_unique<AddInLoader>(m_services);
    for (auto& problem : m_addIns->connectAll(m_application, host::ConnectMode::Startup)) {
        m_problems.push_back("An add-in could not be loaded: " + problem);
    }
    m_addIns->startupComplete();
    reportProblems();
    return window;
}

void DesktopHost::startAutomation() {
    // Nothing to show and no one to ask: the add-ins get only what works without a display.
    if (!m_services.timers) {
        m_services.timers = std::make_shared<QtTimerService>();
    }
    m_addIns = std::make_unique<AddInLoader>(m_services);
    for (auto& problem : m_addIns->connectAll(m_application, host::ConnectMode::Startup)) {
        m_problems.push_back("An add-in could not be loaded: " + problem);
    }
    m_addIns->startupComplete();
}

void DesktopHost::reportProblems() {
    if (m_problems.empty() || !m_services.messages) {
        return;
    }
    std::string text = "Horalux started, but not everything could be opened:\n";
    for (const auto& problem : m_problems) {
        text += "\n- " + problem;
    }
    m_services.messages->messageBox(text, "Horalux", host::MessageButtons::Ok,
                                    host::MessageIcon::Exclamation);
}

void DesktopHost::shutdown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    if (m_addIns) {
        m_addIns->shutdown();
    }
    *m_display = nullptr;
}

}  // namespace horalux::desktop
