// User property values of an item as extraction reads them: a missing or unreadable property is empty, 0
// or false, and a value of another type is converted as the engine converts it.
#include "addin/reports/itemvalues.h"

#include "addin/host/database.h"
#include "addin/items/itemvalue.h"
#include "base/isodate.h"

#include <exception>

namespace horalux::reports {

// An item without a user properties collection gives nullptr; otherwise the answer is whatever the
// collection's Find returns for the name.
std::shared_ptr<host::UserProperty> findProperty(host::Item& item, std::string_view name) {
    const auto properties = item.UserProperties();
    return properties ? properties->Find(name) : nullptr;
}

// Any std::exception while finding or reading the property gives the empty value, so the property*
// readers below treat an unreadable property exactly like a missing one.
host::PropertyValue propertyValue(host::Item& item, std::string_view name) {
    try {
        const auto property = findProperty(item, name);
        return property ? property->Value() : host::PropertyValue{};
    } catch (const std::exception&) {
        return host::PropertyValue{};
    }
}

// Checks text, number, yes/no, then date; a value holding none of them gives empty text. Yes/no
// becomes "True" or "False", which yesNoOf reads back unchanged.
std::string textOf(const host::PropertyValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return host::toText(host::DbValue{*number});
    }
    if (const auto* yesNo = std::get_if<bool>(&value)) {
        return *yesNo ? "True" : "False";
    }
    if (const auto* date = std::get_if<base::DateTime>(&value)) {
        return base::formatIsoDate(*date);
    }
    return {};
}

// Yes/no becomes 1 or 0 before items::numberOf sees it; a value it cannot read, the empty one
// included, gives 0.
double numberOf(const host::PropertyValue& value, const base::RegionalSettings& regional) {
    if (const auto* yesNo = std::get_if<bool>(&value)) {
        return *yesNo ? 1.0 : 0.0;
    }
    return items::numberOf(value, regional).value_or(0.0);
}

// Only the exact texts "True", "true" and "1" are true, so "TRUE", "yes" or " 1" are false. Any
// nonzero number, e.g. -0.5, is true; dates and the empty value are false.
bool yesNoOf(const host::PropertyValue& value) {
    if (const auto* yesNo = std::get_if<bool>(&value)) {
        return *yesNo;
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return *number != 0.0;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text == "True" || *text == "true" || *text == "1";
    }
    return false;
}

std::optional<base::DateTime> dateOf(const host::PropertyValue& value,
                                     const base::RegionalSettings& regional) {
    return items::dateOf(value, regional);
}

std::string propertyText(host::Item& item, std::string_view name) {
    return textOf(propertyValue(item, name));
}
double propertyNumber(host::Item& item, std::string_view name, const base::RegionalSettings& regional) {
    return numberOf(propertyValue(item, name), regional);
}
bool propertyYesNo(host::Item& item, std::string_view name) {
    return yesNoOf(propertyValue(item, name));
}
std::optional<base::DateTime> propertyDate(host::Item& item, std::string_view name,
                                           const base::RegionalSettings& regional) {
    return dateOf(propertyValue(item, name), regional);
}

}  // namespace horalux::reports
