// The application-wide key observer: an event filter on the application that hands every key press,
// release and repeat to the installed observers, with its virtual-key code and the Shift/Ctrl state after
// the event, before any widget sees it. It never consumes an event.
#pragma once

#include "addin/host/uiservices.h"
#include "hosts/desktop/baselayout.h"

#include <QObject>

#include <map>
#include <optional>

class QKeyEvent;

namespace horalux::desktop {

// The Windows virtual-key code of a Qt key: letters 65..90, digits 48..57, Shift 16, Ctrl 17, Alt 18, and
// the usual codes of function, editing and arrow keys; 0 for keys that have none.
std::int32_t virtualKeyOf(int qtKey);

// The host's view of a Qt key event; none for events that are not key presses or releases. A key whose
// active-layout symbol has no virtual-key code (a Cyrillic or Greek letter) is the letter its position
// carries in the base layout, as on the platform whose codes these are.
std::optional<host::KeyEvent> hostKeyEvent(const QKeyEvent& event, const BaseLayout* layout = nullptr);

class KeyObserver : public QObject, public host::KeyObserverService {
    Q_OBJECT
  public:
    // Installs itself as an event filter of the running application. Letters under other layouts are read
    // in the given keyboard, by default the session's.
    explicit KeyObserver(QObject* parent = nullptr, std::shared_ptr<const BaseLayout> layout = nullptr);
    ~KeyObserver() override;

    Token install(std::function<void(const host::KeyEvent&)> observer) override;
    void remove(Token token) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::shared_ptr<const BaseLayout> m_layout;
    std::map<Token, std::function<void(const host::KeyEvent&)>> m_observers;
    Token m_lastToken = 0;
    // A key event that no widget takes travels up from the focus widget to its parents and passes the
    // filter at each step; it is reported once. Only compared, never dereferenced.
    const QEvent* m_lastEvent = nullptr;
    const QObject* m_nextReceiver = nullptr;
    int m_lastKey = 0;
    int m_lastType = 0;
};

}  // namespace horalux::desktop
