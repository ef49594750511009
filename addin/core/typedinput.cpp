// Strict duration and amount readings: a small grammar checked first, the value then taken from the
// same conversion the form services use, so a text accepted here means what it means everywhere.
#include "addin/core/typedinput.h"

#include "addin/core/durationservices.h"

#include <array>
#include <charconv>
#include <limits>
#include <string>

namespace horalux::core {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The length of the unsigned decimal number at the start of `text` ("12", "1,5", ".5", "3."), or 0.
std::size_t decimalLength(std::string_view text) {
    std::size_t i = 0;
    bool digits = false;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        digits = true;
    }
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            digits = true;
        }
    }
    return digits ? i : 0;
}

// The value of a decimal number as decimalLength found it.
double decimalValue(std::string_view number) {
    std::string text(number);
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} ? value : std::numeric_limits<double>::infinity();
}

// Minutes per unit word, or 0 for a word that is no unit.
double minutesPerUnit(std::string_view unit) {
    struct Unit {
        std::string_view word;
        double minutes;
    };
    static constexpr std::array<Unit, 12> kUnits{{{"", 1},
                                                  {"m", 1},
                                                  {"min", 1},
                                                  {"mins", 1},
                                                  {"minute", 1},
                                                  {"minutes", 1},
                                                  {"h", 60},
                                                  {"hour", 60},
                                                  {"hours", 60},
                                                  {"d", 1440},
                                                  {"day", 1440},
                                                  {"days", 1440}}};
    for (const Unit& u : kUnits) {
        if (u.word == unit) {
            return u.minutes;
        }
    }
    return 0;
}

}  // namespace

std::optional<std::int32_t> readTypedDuration(std::string_view text) {
    const std::string_view whole = trimmed(text);
    const std::size_t length = decimalLength(whole);
    if (length == 0) {
        return std::nullopt;
    }
    const double perUnit = minutesPerUnit(trimmed(whole.substr(length)));
    if (perUnit == 0) {
        return std::nullopt;
    }
    // Checked here because intGetDuration answers 0 for minutes beyond the 32-bit range.
    if (decimalValue(whole.substr(0, length)) * perUnit > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return intGetDuration(whole);
}

std::optional<double> readTypedAmount(std::string_view text) {
    const std::string_view whole = trimmed(text);
    const std::size_t length = decimalLength(whole);
    if (length == 0 || length != whole.size()) {
        return std::nullopt;
    }
    const double value = decimalValue(whole);
    if (!(value <= kMaxTypedAmount)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace horalux::core
