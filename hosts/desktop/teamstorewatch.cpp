#include "hosts/desktop/teamstorewatch.h"

#include <exception>

namespace horalux::desktop {

TeamStoreWatch::TeamStoreWatch(std::vector<std::shared_ptr<store::PersonalStore>> stores) {
    for (auto& store : stores) {
        m_watched.push_back({std::move(store), std::nullopt});
    }
    // Marks taken now, so that the first change after opening is seen as one.
    static_cast<void>(changed());
}

bool TeamStoreWatch::changed() {
    bool any = false;
    for (Watched& watched : m_watched) {
        try {
            const std::int64_t mark = watched.store->changeMark();
            any = any || (watched.mark && *watched.mark != mark);
            watched.mark = mark;
        } catch (const std::exception&) {
            // Unreachable for now; the next question connects again (see the class comment).
        }
    }
    return any;
}

}  // namespace horalux::desktop
