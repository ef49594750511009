#include "hosts/desktop/teamstorewatch.h"

#include <exception>

namespace horalux::desktop {

TeamStoreWatch::TeamStoreWatch(std::vector<MarkReader> stores, Clock clock) : m_clock(std::move(clock)) {
    for (auto& read : stores) {
        m_watched.push_back({std::move(read), std::nullopt, {}});
    }
    // Marks taken now, so that the first change after opening is seen as one.
    static_cast<void>(changed());
}

bool TeamStoreWatch::changed() {
    bool any = false;
    const auto now = m_clock();
    for (Watched& watched : m_watched) {
        if (now < watched.askAgain) {
            continue;
        }
        try {
            const std::int64_t mark = watched.read();
            any = any || (watched.mark && *watched.mark != mark);
            watched.mark = mark;
        } catch (const std::exception&) {
            // The list keeps what it shows; the next question connects anew.
            watched.askAgain = now + kUnreachableTeamStorePause;
        }
    }
    return any;
}

}  // namespace horalux::desktop
