// Other people's writes to the team stores of the profile. A file store tells the desktop of a change
// through the file system; a server does not, so the explorer asks each team store now and then whether
// its change mark has moved.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace horalux::desktop {

class TeamStoreWatch {
  public:
    // A team store's change mark (PersonalStore::changeMark); it throws when the server cannot be reached.
    using MarkReader = std::function<std::int64_t()>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit TeamStoreWatch(std::vector<MarkReader> stores, Clock clock = std::chrono::steady_clock::now);

    bool empty() const { return m_watched.empty(); }
    // Whether any of the stores changed since the last question (the first question sets the marks). A
    // store that cannot be reached counts as unchanged and is left alone for a while: asking runs in the
    // window's thread, and reaching a server that is gone can take the connection's whole timeout.
    bool changed();

  private:
    struct Watched {
        MarkReader read;
        std::optional<std::int64_t> mark;
        std::chrono::steady_clock::time_point askAgain;  // after a failure, not before this
    };
    std::vector<Watched> m_watched;
    Clock m_clock;
};

// How long a team store that could not be reached is left alone.
inline constexpr std::chrono::seconds kUnreachableTeamStorePause{30};

}  // namespace horalux::desktop
