// The watch over team stores: a moved mark is a change once, and a store that cannot be reached is left
// alone for a while instead of being asked (and waited for) on every tick.
#include "hosts/desktop/teamstorewatch.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace horalux::desktop {
namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

struct FakeStore {
    std::int64_t mark = 5;
    bool reachable = true;
    int asked = 0;
    TeamStoreWatch::MarkReader reader() {
        return [this] {
            ++asked;
            if (!reachable) {
                throw std::runtime_error("the team store could not be reached");
            }
            return mark;
        };
    }
};

TEST(TeamStoreWatch, AMovedMarkIsOneChangeAndAnUnreachableStoreWaitsBeforeBeingAskedAgain) {
    FakeStore first;
    FakeStore second;
    steady_clock::time_point now{};
    TeamStoreWatch watch({first.reader(), second.reader()}, [&now] { return now; });
    EXPECT_FALSE(watch.changed()) << "the marks taken at opening";
    second.mark = 6;
    EXPECT_TRUE(watch.changed());
    EXPECT_FALSE(watch.changed()) << "the same change is not told twice";

    first.reachable = false;
    const int askedBefore = first.asked;
    EXPECT_FALSE(watch.changed());
    now += seconds(2);
    second.mark = 7;
    EXPECT_TRUE(watch.changed()) << "the other store is still followed";
    EXPECT_EQ(first.asked, askedBefore + 1) << "the unreachable store is not asked again at once";

    first.reachable = true;
    first.mark = 9;
    now += kUnreachableTeamStorePause;
    EXPECT_TRUE(watch.changed()) << "after the pause it is asked again, and its change is seen";
    EXPECT_EQ(first.asked, askedBefore + 2);
}

}  // namespace
}  // namespace horalux::desktop
