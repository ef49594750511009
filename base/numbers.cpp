// Money rounding on the decimal value.
#include "base/numbers.h"

#include <array>
#include <charconv>
#include <string>

namespace horalux::base {

double roundToCents(double value) {
    // Rounded on the shortest decimal text that reads back as the same double: that is the value as it
    // was written (2.675, 5000000), so halves go away from zero exactly and whole amounts stay whole at
    // any size, where arithmetic on the binary value gets either wrong.
    if (!std::isfinite(value)) {
        return value;
    }
    std::array<char, 400> text{};  // the longest shortest fixed-notation double has some 330 characters
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), std::fabs(value), std::chars_format::fixed);
    if (written.ec != std::errc{}) {
        return value;
    }
    std::string digits(text.data(), written.ptr);
    const std::size_t point = digits.find('.');
    if (point == std::string::npos || digits.size() - point <= 3) {
        return value;  // no more than two decimals: nothing to round
    }
    const bool up = digits[point + 3] >= '5';
    digits.resize(point + 3);
    digits.erase(point, 1);  // whole cents as a decimal integer text
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(0, 1, '1');
        } else {
            ++digits[i - 1];
        }
    }
    digits.insert(digits.size() - 2, 1, '.');
    double rounded = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    return value < 0 && rounded != 0.0 ? -rounded : rounded;
}

}  // namespace horalux::base
