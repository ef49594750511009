// Other people's writes to the team stores of the profile. A file store tells the desktop of a change
// through the file system; a server does not, so the explorer asks each team store now and then whether
// its change mark has moved.
#pragma once

#include "platform/store/personalstore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace horalux::desktop {

class TeamStoreWatch {
  public:
    explicit TeamStoreWatch(std::vector<std::shared_ptr<store::PersonalStore>> stores);

    bool empty() const { return m_watched.empty(); }
    // Whether any of the stores changed since the last question (the first question sets the marks). A
    // store that cannot be reached now counts as unchanged: the list keeps what it shows, and the
    // question is asked again next time, when the connection is made anew.
    bool changed();

  private:
    struct Watched {
        std::shared_ptr<store::PersonalStore> store;
        std::optional<std::int64_t> mark;
    };
    std::vector<Watched> m_watched;
};

}  // namespace horalux::desktop
