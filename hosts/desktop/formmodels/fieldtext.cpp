// Reading and writing field texts through the regional settings.
#include "hosts/desktop/formmodels/fieldtext.h"

#include "addin/items/itemrecord.h"
#include "base/numbers.h"

#include <chrono>
#include <cstdio>

namespace horalux::desktop {

std::string trimmed(std::string_view text) {
    // Only spaces, tabs, carriage returns and line feeds are trimmed. A text made only of these
    // gives "".
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

bool hasDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

std::optional<double> parseFieldNumber(std::string_view text, const base::RegionalSettings& regional) {
    return items::readNumber(text, regional.decimalSeparator);
}

std::string formatFieldNumber(double value, const base::RegionalSettings& regional) {
    return base::formatGeneralNumber(value, regional);
}

std::string formatFieldMoney(double value, const base::RegionalSettings& regional) {
    char text[64];
    // The value is rounded to cents before printing. Adding 0.0 turns a negative zero into
    // positive zero.
    std::snprintf(text, sizeof text, "%.2f", base::roundToCents(value) + 0.0);
    std::string written(text);
    // The point is replaced with the user's separator, so with "," the text "0.30" becomes "0,30".
    if (const std::size_t point = written.find('.'); point != std::string::npos) {
        written.replace(point, 1, regional.decimalSeparator);
    }
    // A negative value that still prints as zero loses its sign, so "-0,00" shows as "0,00".
    return written == "-0" + regional.decimalSeparator + "00" ? written.substr(1) : written;
}

std::optional<base::DateTime> parseFieldDate(std::string_view text, const base::RegionalSettings& regional) {
    const auto parsed = base::parseShortDate(trimmed(text), regional);
    if (!parsed) {
        return std::nullopt;
    }
    // Flooring to whole days drops any time of day from the parsed value.
    return std::chrono::floor<std::chrono::days>(*parsed);
}

std::string formatFieldDate(base::DateTime value, const base::RegionalSettings& regional) {
    // The value is floored to its day first, so a time of day never shows in the field.
    return base::formatShortDate(std::chrono::floor<std::chrono::days>(value), regional);
}

}  // namespace horalux::desktop
