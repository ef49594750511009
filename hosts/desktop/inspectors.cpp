// Item windows and their inspectors.
#include "hosts/desktop/inspectors.h"

#include "hosts/desktop/windowplacement.h"

#include <QApplication>
#include <QMainWindow>

namespace horalux::desktop {

InspectorManager::InspectorManager(std::shared_ptr<Application> application, ItemWindowFactory factory,
                                   QObject* parent)
    : QObject(parent), m_application(std::move(application)), m_factory(std::move(factory)) {}

// Returns null with no factory or no item; an item already open in a window gets that window
// brought back instead of a second one.
QMainWindow* InspectorManager::display(std::shared_ptr<host::Item> item) {
    if (!m_factory || !item) {
        return nullptr;
    }
    if (QMainWindow* open = openWindowOf(*item)) {
        // Clears only the minimised bit, so a maximised window stays maximised.
        open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    QMainWindow* window = m_factory(item);
    if (window == nullptr) {
        return nullptr;
    }
    // Closing deletes the window, which always emits destroyed and so reaches closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto inspector = std::make_shared<DesktopInspector>(item, window);
    m_open[window] = inspector;
    const QMetaObject* meta = window->metaObject();
    // Connected by name only when the window's class declares these signals, so factories may
    // return windows without them.
    if (meta->indexOfSignal("itemSaved()") >= 0) {
        connect(window, SIGNAL(itemSaved()), this, SLOT(windowSaved()));
    }
    if (meta->indexOfSignal("windowClosed()") >= 0) {
        connect(window, SIGNAL(windowClosed()), this, SLOT(windowClosed()));
    }
    // Also when the window goes without saying so (its Close must fire once all the same).
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { closed(gone); });
    // Over the window it was opened from (the explorer, usually), never off the screen.
    placeNewWindow(*window, QApplication::activeWindow(), static_cast<int>(m_open.size()) - 1);
    window->show();
    window->raise();
    window->activateWindow();
    // The application learns of the inspector only once its window is shown.
    m_application->addInspector(inspector);
    return window;
}

// An item whose EntryID is empty or throws never matches an open window, so it always gets a new
// window.
QMainWindow* InspectorManager::openWindowOf(const host::Item& item) const {
    std::string id;
    try {
        id = item.EntryID();
    } catch (const std::exception&) {
    }
    if (id.empty()) {
        return nullptr;
    }
    for (const auto& [window, inspector] : m_open) {
        QMainWindow* shown = inspector->window();
        if (shown == nullptr) {
            continue;
        }
        try {
            // An inspector whose item throws is skipped rather than ending the search.
            if (const auto current = inspector->CurrentItem(); current && current->EntryID() == id) {
                return shown;
            }
        } catch (const std::exception&) {
        }
    }
    return nullptr;
}

void InspectorManager::windowSaved() {
    emit itemSaved();
}

void InspectorManager::windowClosed() {
    closed(sender());
}

// Can be reached twice for one window, by windowClosed and then by destroyed; the erase turns the
// second call into a no-op, so closeInspector runs once per window.
void InspectorManager::closed(QObject* window) {
    const auto found = m_open.find(window);
    if (found == m_open.end()) {
        return;
    }
    // Copied before erasing so the inspector stays alive through closeInspector.
    const auto inspector = found->second;
    m_open.erase(found);
    m_application->closeInspector(inspector.get());
}

}  // namespace horalux::desktop
