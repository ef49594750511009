// The window collections of the application object. Explorers are kept in the order they were last
// activated, the active one last.
#include "hosts/headless/application.h"

#include "base/text.h"
#include "hosts/headless/windowlists.h"

#include <algorithm>

namespace horalux::desktop {

struct Application::Windows : WindowLists<host::Explorer, host::Inspector> {};

namespace {

// Events run the add-in's code: a failing handler must not take a window of the host, or the command
// that opened it, down with it.
template <typename Event, typename... Args>
void fireContained(Event& event, Args&&... args) {
    try {
        event.fire(std::forward<Args>(args)...);
    } catch (...) {
    }
}

template <typename T>
auto findWindow(std::vector<std::shared_ptr<T>>& list, const T* window) {
    return std::find_if(list.begin(), list.end(), [window](const auto& w) { return w.get() == window; });
}

}  // namespace

Application::Application(std::shared_ptr<host::NameSpace> nameSpace, std::string version)
    : m_nameSpace(std::move(nameSpace)),
      m_version(std::move(version)),
      m_windows(std::make_shared<Windows>()) {}

Application::~Application() = default;

std::shared_ptr<host::Explorer> Application::ActiveExplorer() const {
    return m_windows->explorers.empty() ? nullptr : m_windows->explorers.back();
}

std::shared_ptr<host::NameSpace> Application::GetNamespace(std::string_view type) const {
    if (!base::equalsIgnoreCase(type, "MAPI") || !m_nameSpace) {
        throw host::AutomationError("no namespace of type \"" + std::string(type) + "\"");
    }
    return m_nameSpace;
}

std::shared_ptr<host::Explorers> Application::Explorers() const {
    return std::make_shared<ExplorerList<Windows>>(m_windows);
}

std::shared_ptr<host::Inspectors> Application::Inspectors() const {
    return std::make_shared<InspectorList<Windows>>(m_windows);
}

void Application::addExplorer(std::shared_ptr<host::Explorer> explorer) {
    m_windows->explorers.push_back(explorer);
    fireContained(m_windows->newExplorer, explorer);
}

void Application::addInspector(std::shared_ptr<host::Inspector> inspector) {
    m_windows->inspectors.push_back(inspector);
    fireContained(m_windows->newInspector, inspector);
}

void Application::activateExplorer(const host::Explorer* explorer) {
    auto& list = m_windows->explorers;
    const auto found = findWindow(list, explorer);
    if (found != list.end()) {
        std::rotate(found, found + 1, list.end());
    }
}

void Application::closeExplorer(const host::Explorer* explorer) {
    auto& list = m_windows->explorers;
    const auto found = findWindow(list, explorer);
    if (found == list.end()) {
        return;
    }
    // It leaves the list first: its Close handlers look for the explorer that remains active (none when it
    // was the last), as the add-in moves its watch to that one.
    const auto keep = *found;
    list.erase(found);
    fireContained(keep->Close());
}

void Application::closeInspector(const host::Inspector* inspector) {
    auto& list = m_windows->inspectors;
    const auto found = findWindow(list, inspector);
    if (found == list.end()) {
        return;
    }
    // Its Close handlers still count it among the inspectors, as the add-in's last-window rule expects.
    const auto keep = *found;
    fireContained(keep->Close());
    std::erase(list, keep);
}

}  // namespace horalux::desktop
