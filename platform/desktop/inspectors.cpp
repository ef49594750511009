// Item windows and their inspectors.
#include "platform/desktop/inspectors.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

namespace horalux::desktop {
namespace {

// Room left for the window manager's frame, whose size is known only once the window is shown.
constexpr int kFrameAllowance = 40;
// Each further open item window is moved this far down and right, so none hides another completely.
constexpr int kCascadeStep = 24;
constexpr int kCascadeSteps = 8;

}  // namespace

void placeItemWindow(QWidget& window, const QWidget* owner, int alreadyOpen) {
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize room = available.size() - QSize(kFrameAllowance, kFrameAllowance);
    window.resize(window.size().boundedTo(room));
    QRect placed(QPoint(), window.size());
    placed.moveCenter(owner != nullptr ? owner->geometry().center() : available.center());
    const int cascade = (alreadyOpen % kCascadeSteps) * kCascadeStep;
    placed.translate(cascade, cascade);
    placed.moveLeft(
        std::clamp(placed.left(), available.left(), available.left() + room.width() - placed.width()));
    placed.moveTop(
        std::clamp(placed.top(), available.top(), available.top() + room.height() - placed.height()));
    window.move(placed.topLeft());
}

InspectorManager::InspectorManager(std::shared_ptr<DesktopApplication> application, ItemWindowFactory factory,
                                   QObject* parent)
    : QObject(parent), m_application(std::move(application)), m_factory(std::move(factory)) {}

QMainWindow* InspectorManager::display(std::shared_ptr<host::Item> item) {
    if (!m_factory || !item) {
        return nullptr;
    }
    QMainWindow* window = m_factory(item);
    if (window == nullptr) {
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto inspector = std::make_shared<DesktopInspector>(item, window);
    m_open[window] = inspector;
    const QMetaObject* meta = window->metaObject();
    if (meta->indexOfSignal("itemSaved()") >= 0) {
        connect(window, SIGNAL(itemSaved()), this, SLOT(windowSaved()));
    }
    if (meta->indexOfSignal("windowClosed()") >= 0) {
        connect(window, SIGNAL(windowClosed()), this, SLOT(windowClosed()));
    }
    // Also when the window goes without saying so (its Close must fire once all the same).
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { closed(gone); });
    // Over the window it was opened from (the explorer, usually), never off the screen.
    placeItemWindow(*window, QApplication::activeWindow(), static_cast<int>(m_open.size()) - 1);
    window->show();
    window->raise();
    window->activateWindow();
    m_application->addInspector(inspector);
    return window;
}

void InspectorManager::windowSaved() {
    emit itemSaved();
}

void InspectorManager::windowClosed() {
    closed(sender());
}

void InspectorManager::closed(QObject* window) {
    const auto found = m_open.find(window);
    if (found == m_open.end()) {
        return;
    }
    const auto inspector = found->second;
    m_open.erase(found);
    m_application->closeInspector(inspector.get());
}

}  // namespace horalux::desktop
