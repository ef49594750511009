// Window collections of the application without a display.
#include "hosts/headless/headlessapplication.h"

#include "base/text.h"
#include "hosts/headless/commandbarmodel.h"
#include "hosts/headless/windowlists.h"

#include <algorithm>

namespace horalux::desktop {

struct HeadlessApplication::Windows : WindowLists<HeadlessExplorer, HeadlessInspector> {};

std::shared_ptr<host::MAPIFolder> HeadlessExplorer::CurrentFolder() const {
    if (m_unreadable) {
        throw host::AutomationError("the explorer's current folder cannot be read");
    }
    return m_folder;
}

void HeadlessExplorer::setCurrentFolder(std::shared_ptr<host::MAPIFolder> folder) {
    if (!folder) {
        throw host::AutomationError("an explorer needs a folder to show");
    }
    m_folder = std::move(folder);
}

std::shared_ptr<host::CommandBars> HeadlessExplorer::CommandBars() const {
    return m_commandBars;
}

HeadlessApplication::HeadlessApplication(std::shared_ptr<host::NameSpace> nameSpace, std::string version)
    : m_nameSpace(std::move(nameSpace)),
      m_version(std::move(version)),
      m_windows(std::make_shared<Windows>()) {}

HeadlessApplication::~HeadlessApplication() = default;

std::shared_ptr<host::Explorer> HeadlessApplication::ActiveExplorer() const {
    return m_windows->explorers.empty() ? nullptr : m_windows->explorers.back();
}

std::shared_ptr<host::NameSpace> HeadlessApplication::GetNamespace(std::string_view type) const {
    if (!base::equalsIgnoreCase(type, "MAPI") || !m_nameSpace) {
        throw host::AutomationError("no namespace of type \"" + std::string(type) + "\"");
    }
    return m_nameSpace;
}

std::shared_ptr<host::Explorers> HeadlessApplication::Explorers() const {
    return std::make_shared<ExplorerList<Windows>>(m_windows);
}

std::shared_ptr<host::Inspectors> HeadlessApplication::Inspectors() const {
    return std::make_shared<InspectorList<Windows>>(m_windows);
}

std::shared_ptr<HeadlessExplorer> HeadlessApplication::openExplorer(
    std::shared_ptr<host::MAPIFolder> folder) {
    auto explorer = std::make_shared<HeadlessExplorer>();
    explorer->m_folder = std::move(folder);
    m_windows->explorers.push_back(explorer);
    m_windows->newExplorer.fire(explorer);
    return explorer;
}

std::shared_ptr<HeadlessInspector> HeadlessApplication::openInspector(std::shared_ptr<host::Item> item) {
    auto inspector = std::make_shared<HeadlessInspector>(std::move(item));
    m_windows->inspectors.push_back(inspector);
    m_windows->newInspector.fire(inspector);
    return inspector;
}

void HeadlessApplication::closeExplorer(const std::shared_ptr<HeadlessExplorer>& explorer) {
    explorer->Close().fire();
    std::erase(m_windows->explorers, explorer);
}

void HeadlessApplication::closeInspector(const std::shared_ptr<HeadlessInspector>& inspector) {
    inspector->Close().fire();
    std::erase(m_windows->inspectors, inspector);
}

}  // namespace horalux::desktop
