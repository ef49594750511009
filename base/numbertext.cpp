// Strict and lenient reading of decimal numbers.
#include "base/numbertext.h"

#include <charconv>
#include <limits>
#include <string>

namespace horalux::base {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// Blanks are trimmed at both ends, one sign is taken, and the rest is copied into `number` with
// the separator turned into ".". For example, "  -1,5 " with "," as separator becomes "1.5" and
// comes back as -1.5.
std::optional<double> parseStrictNumber(std::string_view text, std::string_view decimalSeparator) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Rewritten with "." for from_chars, which is told to read fixed notation only: it then takes
    // neither an exponent nor "inf" or "nan", and every other character was refused here already.
    std::string number;
    number.reserve(text.size());
    bool sawDigit = false;
    bool sawSeparator = false;
    while (!text.empty()) {
        if (isDigit(text.front())) {
            number += text.front();
            sawDigit = true;
            text.remove_prefix(1);
            continue;
        }
        std::size_t separatorLength = 0;
        // The regional separator is tried first, and "." is accepted as well whatever separator
        // was given, so "1.5" also reads when the separator is ",".
        if (!decimalSeparator.empty() && text.starts_with(decimalSeparator)) {
            separatorLength = decimalSeparator.size();
        } else if (text.front() == '.') {
            separatorLength = 1;
        }
        // Any other character, or a second separator as in "1.2,3", refuses the whole text.
        if (separatorLength == 0 || sawSeparator) {
            return std::nullopt;
        }
        sawSeparator = true;
        number += '.';
        text.remove_prefix(separatorLength);
    }
    // A sign or a separator alone ("-", ".") has no digit and is refused.
    if (!sawDigit) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, value, std::chars_format::fixed);
    // A value beyond the double range is reported as an error here, so it is refused rather than
    // clamped.
    if (result.ec != std::errc{} || result.ptr != end) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// Characters are gathered into `number` until one does not fit: a sign only as the first kept
// character, then digits and one point. "- 3.5kg" gathers "-3.5" and gives -3.5, and "1 2" reads
// as 12 because blanks are dropped.
double leadingNumber(std::string_view text) {
    std::string number;
    bool sawDigit = false;
    bool sawPoint = false;
    // Set once a non-zero digit stands before the point; below it tells overflow (infinity) from
    // underflow (zero) when from_chars reports out of range.
    bool nonZeroBeforePoint = false;
    for (const char c : text) {
        if (isBlank(c) || c == '\n') {
            continue;
        }
        if (number.empty() && (c == '-' || c == '+')) {
            number += c;
        } else if (isDigit(c)) {
            number += c;
            sawDigit = true;
            nonZeroBeforePoint = nonZeroBeforePoint || (!sawPoint && c != '0');
        } else if (c == '.' && !sawPoint) {
            number += c;
            sawPoint = true;
        } else {
            break;
        }
    }
    if (!sawDigit) {
        return 0.0;
    }
    const bool negative = number[0] == '-';
    // The sign is cut off before from_chars, which takes no leading "+", and is applied again on
    // return.
    const std::size_t start = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data() + start, number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too large, or so small it underflows: digits before the point tell which.
        value = nonZeroBeforePoint ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc{} || end != number.data() + number.size()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace horalux::base
