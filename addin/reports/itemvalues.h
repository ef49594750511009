// User property values of an item as extraction and its lookups read them. Used inside the report
// engine only.
#pragma once

#include "addin/host/objectmodel.h"
#include "base/regional.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::reports {

std::shared_ptr<host::UserProperty> findProperty(host::Item& item, std::string_view name);
// The property's value; empty when it is missing or cannot be read.
host::PropertyValue propertyValue(host::Item& item, std::string_view name);

// A value as text, number, yes/no or date, converted as the engine converts it. Numbers stored as text are
// read as everywhere else (items::numberOf): with the regional decimal separator, or not at all (0).
std::string textOf(const host::PropertyValue& value);
double numberOf(const host::PropertyValue& value, const base::RegionalSettings& regional);
bool yesNoOf(const host::PropertyValue& value);
// A text is read as "YYYY-MM-DD" or else in the short date format of `regional`.
std::optional<base::DateTime> dateOf(const host::PropertyValue& value,
                                     const base::RegionalSettings& regional);

// User property values of an item as extraction reads them: a missing property is empty, 0 or false.
std::string propertyText(host::Item& item, std::string_view name);
double propertyNumber(host::Item& item, std::string_view name, const base::RegionalSettings& regional);
bool propertyYesNo(host::Item& item, std::string_view name);
std::optional<base::DateTime> propertyDate(host::Item& item, std::string_view name,
                                           const base::RegionalSettings& regional);

}  // namespace horalux::reports
