// The one reading of stored values. Numbers stored as text follow the regional decimal separator and
// nothing looser: "1.234,5" or "1e3" would be read differently by different people, so they are no number
// rather than a guess.
#include "addin/items/itemvalue.h"

#include "addin/items/itemschema.h"
#include "base/isodate.h"
#include "base/numbertext.h"

#include <charconv>
#include <cmath>

namespace horalux::items {
// Turns a user property's stored value into the number, text, yes/no or date it means, each reader
// taking the value's own type first and, for numbers and dates, falling back to reading a text.
// numberOf sits under both numberDisplay and usedExpenseLines, so a number stored as text is shown
// in a list and summed in a line by the same strict reading. The regional settings passed in
// decide the decimal separator and the short date form.
std::optional<double> numberFromText(std::string_view text, const base::RegionalSettings& regional) {
    return base::parseStrictNumber(text, regional.decimalSeparator);
}

std::optional<double> numberOf(const host::PropertyValue& value, const base::RegionalSettings& regional) {
    if (const auto* number = std::get_if<double>(&value)) {
        // An infinity or NaN stored as a number counts as no number, so it never reaches a display
        // or a sum.
        return std::isfinite(*number) ? std::optional(*number) : std::nullopt;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return numberFromText(*text, regional);
    }
    return std::nullopt;
}

std::string textOf(const host::PropertyValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

std::optional<bool> yesNoOf(const host::PropertyValue& value) {
    const auto* yes = std::get_if<bool>(&value);
    return yes ? std::optional(*yes) : std::nullopt;
}

std::optional<base::DateTime> dateOf(const host::PropertyValue& value,
                                     const base::RegionalSettings& regional) {
    if (const auto* date = std::get_if<base::DateTime>(&value)) {
        return *date;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        // The ISO form is tried before the regional one, so a YYYY-MM-DD text reads the same
        // whatever the short date setting is.
        if (auto iso = base::parseIsoDate(*text)) {
            return iso;
        }
        return base::parseShortDate(*text, regional);
    }
    return std::nullopt;
}

std::string numberDisplay(const host::PropertyValue& value, const base::RegionalSettings& regional) {
    const auto number = numberOf(value, regional);
    return number ? base::formatGeneralNumber(*number, regional) : std::string();
}

std::vector<ExpenseLineNumbers> usedExpenseLines(
    const std::function<host::PropertyValue(const std::string& name)>& valueOf,
    const base::RegionalSettings& regional) {
    std::vector<ExpenseLineNumbers> used;
    for (int line = 0; line < kExpenseLines; ++line) {
        const ExpenseLineNumbers numbers{
            line, numberOf(valueOf(lineFieldName("Amount", line)), regional).value_or(0.0),
            numberOf(valueOf(lineFieldName("Count", line)), regional).value_or(0.0)};
        // A line is kept only when amount or count is above 0, so an amount of -5 with no count,
        // or an amount text that does not read (taken as 0), drops the line.
        if (numbers.amount > 0 || numbers.count > 0) {
            used.push_back(numbers);
        }
    }
    return used;
}

}  // namespace horalux::items
