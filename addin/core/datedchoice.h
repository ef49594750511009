// The choice among dated amounts (rates, expense type amounts): four candidates found from the most
// specific to the most general, each with the day from which it applies.
#pragma once

#include "base/datetime.h"

#include <array>

namespace horalux::core {

struct DatedCandidate {
    base::DateTime begin{};
    double value = -1.0;  // negative: no candidate was found
};

// Candidates 0 (both codes), 1 and 2 (one code each), 3 (general). The latest beginning wins; on equal
// dates the more specific candidate. A beginning before 1 January 1900 never counts. 0 when none counts.
double chooseLatestBegin(const std::array<DatedCandidate, 4>& candidates);

}  // namespace horalux::core
