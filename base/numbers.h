// Rounding, in one place: to the nearest integer with halves to the even neighbour (whole amounts, and
// the 16-bit Integer and 32-bit Long of the add-in's public members), and money to whole cents.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace horalux::base {

// 2.5 -> 2, 3.5 -> 4, -2.5 -> -2; NaN and infinities come back unchanged.
inline double roundHalfEven(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5) {
        return below + 1.0;
    }
    if (fraction < 0.5) {
        return below;
    }
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

template <typename Int>
std::optional<Int> roundToInteger(double value) {
    const double rounded = roundHalfEven(value);
    if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<Int>::max()))) {
        return std::nullopt;  // outside the range, or NaN
    }
    return static_cast<Int>(rounded);
}

// Rounded into a signed 16-bit integer, or nothing when the rounded value does not fit.
inline std::optional<std::int16_t> toInteger16(double value) {
    return roundToInteger<std::int16_t>(value);
}

// Rounded into a signed 32-bit integer, or nothing when the rounded value does not fit.
inline std::optional<std::int32_t> toInteger32(double value) {
    return roundToInteger<std::int32_t>(value);
}

// Rounded to whole cents as the "###0.00" format rounds: halves away from zero, on the decimal value
// (2.675 -> 2.68, 5000000 stays 5000000). NaN and infinities come back unchanged.
double roundToCents(double value);

}  // namespace horalux::base
