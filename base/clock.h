// "Now" as an input: code that needs the local time receives a Clock, so tests fix today and the time of
// day. The system clock is for the programs' wiring.
#pragma once

#include "base/datetime.h"

#include <functional>

namespace horalux::base {

// The local wall-clock time, to the second.
using Clock = std::function<DateTime()>;

// The machine's local time (the process time zone), to the second.
DateTime systemNow();

inline Clock systemClock() {
    return systemNow;
}

// A clock that always answers `fixed`, for tests.
inline Clock fixedClock(DateTime fixed) {
    return [fixed] { return fixed; };
}

}  // namespace horalux::base
