// Where new windows open.
#include "hosts/desktop/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace horalux::desktop {
namespace {

// Room left for the window manager's frame, whose size is known only once the window is shown.
constexpr int kFrameAllowance = 40;
// Each further open window is moved this far down and right, so none hides another completely.
constexpr int kCascadeStep = 24;
constexpr int kCascadeSteps = 8;

}  // namespace

void placeNewWindow(QWidget& window, const QWidget* owner, int alreadyOpen) {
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
    // Not std::clamp: a window whose minimum size exceeds the room keeps its top left corner on the screen.
    placed.moveLeft(std::max(available.left(),
                             std::min(placed.left(), available.left() + room.width() - placed.width())));
    placed.moveTop(
        std::max(available.top(), std::min(placed.top(), available.top() + room.height() - placed.height())));
    window.move(placed.topLeft());
}

}  // namespace horalux::desktop
