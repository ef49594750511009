// The latest-begin choice among dated amounts.
#include "addin/core/datedchoice.h"

namespace horalux::core {

double chooseLatestBegin(const std::array<DatedCandidate, 4>& candidates) {
    double best = -1.0;
    base::DateTime bestDate = base::makeDateTime(1900, 1, 1);
    // From the general to the most specific, so that a tie goes to the more specific one.
    for (std::size_t i = candidates.size(); i-- > 0;) {
        const DatedCandidate& candidate = candidates[i];
        if (candidate.value >= 0.0 && candidate.begin >= bestDate) {
            best = candidate.value;
            bestDate = candidate.begin;
        }
    }
    return best >= 0.0 ? best : 0.0;
}

}  // namespace horalux::core
