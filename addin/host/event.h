// Host events as subscriptions: a handler is connected to an event of a host object and disconnected by
// the token it got, so a watcher can let go of a window without the window knowing about it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace horalux::host {

template <typename... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token connect(Handler handler) {
        const Token token = ++m_lastToken;
        m_handlers.emplace(token, std::move(handler));
        return token;
    }

    // Disconnecting an unknown or already disconnected token does nothing.
    void disconnect(Token token) { m_handlers.erase(token); }

    // Handlers may disconnect themselves (or others) while the event fires: the list is copied first.
    void fire(Args... args) const {
        const auto handlers = m_handlers;
        for (const auto& [token, handler] : handlers) {
            if (m_handlers.count(token) != 0) {
                handler(args...);
            }
        }
    }

    std::size_t handlerCount() const { return m_handlers.size(); }

  private:
    std::map<Token, Handler> m_handlers;
    Token m_lastToken = 0;
};

}  // namespace horalux::host
