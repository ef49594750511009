// Qt key events to the host's key events.
#include "hosts/desktop/keyobserver.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace horalux::desktop {

// Each run maps by its offset from the run's first key, which relies on Qt's letter, digit and
// F-key codes being contiguous: Qt::Key_C is Key_A + 2, giving 65 + 2 = 67, and Key_F5 gives 112 +
// 4 = 116.
std::int32_t virtualKeyOf(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return 65 + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return 48 + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return 112 + (qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Backtab, so both give Tab's code; the Shift state travels
        // separately in the event.
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        // Any other key, punctuation included, gives 0, which hostKeyEvent takes as the cue to try
        // the base layout.
        default:
            return 0;
    }
}

std::optional<host::KeyEvent> hostKeyEvent(const QKeyEvent& event, const BaseLayout* layout) {
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) {
        return std::nullopt;
    }
    host::KeyEvent key;
    key.virtualKey = virtualKeyOf(event.key());
    // The fallback runs only when Qt gave no code, a layout is given and the platform supplied a
    // scan code. The layout's Latin letter at that position is turned back into a Qt letter key,
    // so it goes through the same A..Z mapping: 'D' becomes Key_A + 3, code 68.
    if (key.virtualKey == 0 && layout != nullptr && event.nativeScanCode() != 0) {
        if (const auto letter = layout->latinLetter(event.nativeScanCode())) {
            key.virtualKey = virtualKeyOf(Qt::Key_A + (*letter - 'A'));
        }
    }
    // Only presses and releases get this far, so anything that is not a press is a release.
    key.keyDown = event.type() == QEvent::KeyPress;
    key.autoRepeat = event.isAutoRepeat();
    key.shiftDown = event.modifiers().testFlag(Qt::ShiftModifier);
    key.ctrlDown = event.modifiers().testFlag(Qt::ControlModifier);
    // Platforms differ in whether a modifier's own event carries it; the state after the event is what
    // counts: down after its press, up after its release.
    if (event.key() == Qt::Key_Shift) {
        key.shiftDown = key.keyDown;
    } else if (event.key() == Qt::Key_Control) {
        key.ctrlDown = key.keyDown;
    }
    return key;
}

KeyObserver::KeyObserver(QObject* parent, std::shared_ptr<const BaseLayout> layout)
    : QObject(parent), m_layout(layout != nullptr ? std::move(layout) : BaseLayout::system()) {
    // Without a running application, as in headless tests, the observer still constructs but sees
    // no events.
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
    }
}

KeyObserver::~KeyObserver() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

KeyObserver::Token KeyObserver::install(std::function<void(const host::KeyEvent&)> observer) {
    // Pre-increment makes the first token 1, and tokens never repeat during one observer's life.
    const Token token = ++m_lastToken;
    m_observers.emplace(token, std::move(observer));
    return token;
}

void KeyObserver::remove(Token token) {
    m_observers.erase(token);
}

bool KeyObserver::eventFilter(QObject* watched, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // Widgets only: a window hands the same event on to its focus widget.
    if (!key || !watched->isWidgetType()) {
        return QObject::eventFilter(watched, event);
    }
    const auto* keyEvent = static_cast<const QKeyEvent*>(event);
    // A propagated event is the same event object reaching the parent of the widget that saw it
    // last, with the same key and type. The key and type checks guard against a new event that
    // reuses a freed address.
    const bool propagated = event == m_lastEvent && watched == m_nextReceiver &&
                            keyEvent->key() == m_lastKey && static_cast<int>(event->type()) == m_lastType;
    // The bookkeeping is updated for propagated events too, so each step up the parent chain
    // expects the next parent.
    m_lastEvent = event;
    m_nextReceiver = static_cast<QWidget*>(watched)->parentWidget();
    m_lastKey = keyEvent->key();
    m_lastType = static_cast<int>(event->type());
    if (propagated) {
        return QObject::eventFilter(watched, event);
    }
    if (const auto hostKey = hostKeyEvent(*keyEvent, m_layout.get())) {
        // Copied: an observer may remove itself or others while it runs.
        const auto observers = m_observers;
        for (const auto& [token, observer] : observers) {
            // Observers removed by an earlier one during this dispatch are skipped. One added
            // meanwhile is not in the copy and first hears the next event.
            if (m_observers.count(token) == 0) {
                continue;
            }
            try {
                observer(*hostKey);
            } catch (...) {
            }
        }
    }
    // The filter always defers to the base filter, so the widget still receives the key.
    return QObject::eventFilter(watched, event);
}

}  // namespace horalux::desktop
