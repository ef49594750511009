// Small builders for store tests: a month/day/year date reader standing in for the user's short date
// format, and one-line item builders.
#pragma once

#include "addin/host/objectmodel.h"
#include "platform/store/blankstore.h"
#include "platform/store/personalstore.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::testsupport {

// "M/D/YYYY" with an optional " H:MM"; the order of day and month can be swapped for "D.M.YYYY".
inline std::optional<base::DateTime> parseTestDate(std::string_view text, char separator = '/',
                                                   bool dayFirst = false) {
    // The three digit runs are collected in text order; which of them is the month and which the
    // day is decided only after parsing, so one loop serves both formats.
    int parts[3] = {0, 0, 0};
    int hour = 0;
    int minute = 0;
    std::size_t pos = 0;
    // Every field needs at least one digit, and the first two must be followed by the separator,
    // which is consumed; "3/14/2024" gives parts {3, 14, 2024} with pos at the end.
    for (int i = 0; i < 3; ++i) {
        const std::size_t begin = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            parts[i] = parts[i] * 10 + (text[pos++] - '0');
        }
        if (pos == begin || (i < 2 && (pos >= text.size() || text[pos++] != separator))) {
            return std::nullopt;
        }
    }
    // Anything after the year must be one space and then "H:MM"; "3/14/2024 9:05" yields hour 9
    // and minute 5, while a trailing "9" without a colon fails.
    if (pos < text.size()) {
        if (text[pos++] != ' ') {
            return std::nullopt;
        }
        const auto colon = text.find(':', pos);
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        // atoi stops at the first non-digit and gives 0 for no digits, so "9:" yields minute 0;
        // hour and minute get no range check here.
        hour = std::atoi(std::string(text.substr(pos, colon - pos)).c_str());
        minute = std::atoi(std::string(text.substr(colon + 1)).c_str());
    }
    // With dayFirst, "14.3.2024" gives parts {14, 3, 2024}, so month 3 and day 14.
    const int month = dayFirst ? parts[1] : parts[0];
    const int day = dayFirst ? parts[0] : parts[1];
    // The day is checked against 31 only, not against the month's length, and years below 1000 are
    // refused, so two-digit years fail.
    if (month < 1 || month > 12 || day < 1 || day > 31 || parts[2] < 1000) {
        return std::nullopt;
    }
    return base::makeDateTime(parts[2], month, day, hour, minute);
}

// Month first with '/', and the decimal separator left at the StoreOptions default.
inline store::StoreOptions usOptions() {
    store::StoreOptions options;
    options.parseDate = [](std::string_view text) { return parseTestDate(text); };
    return options;
}

// Day first with '.', and a comma as the decimal separator.
inline store::StoreOptions germanOptions() {
    store::StoreOptions options;
    options.parseDate = [](std::string_view text) { return parseTestDate(text, '.', true); };
    options.decimalSeparator = ",";
    return options;
}

// Follows "a\b\c" below `root`; fails (AutomationError) where a name is missing.
inline std::shared_ptr<host::MAPIFolder> folderAt(std::shared_ptr<host::MAPIFolder> root,
                                                  std::string_view path) {
    // Each step takes the name up to the next backslash, or the whole rest when none is left,
    // which empties the path; "a\b" opens "a" and then "b", and an empty path returns `root`
    // itself.
    while (!path.empty()) {
        const auto separator = path.find('\\');
        root = root->Folders()->Item(path.substr(0, separator));
        path = separator == std::string_view::npos ? std::string_view{} : path.substr(separator + 1);
    }
    return root;
}

inline void setText(host::Item& item, std::string_view name, std::string_view value) {
    // Each setter adds a user property of the matching type and then sets its value.
    item.UserProperties()->Add(name, host::PropertyType::Text)->setValue(std::string(value));
}
inline void setNumber(host::Item& item, std::string_view name, double value) {
    item.UserProperties()->Add(name, host::PropertyType::Number)->setValue(value);
}
inline void setYesNo(host::Item& item, std::string_view name, bool value) {
    item.UserProperties()->Add(name, host::PropertyType::YesNo)->setValue(value);
}
inline void setDate(host::Item& item, std::string_view name, base::DateTime value) {
    item.UserProperties()->Add(name, host::PropertyType::Date)->setValue(value);
}

// A reference item (project, activity, employee, expense type): code, name and status.
inline std::shared_ptr<host::Item> addReference(host::MAPIFolder& folder, std::string_view code,
                                                std::string_view name, bool active = true) {
    // The code goes into Mileage, the name into Subject and the status into Role, and the item is
    // saved before it is returned.
    auto item = folder.Items()->Add("IPM.Activity");
    item->setMileage(code);
    item->setSubject(name);
    item->setRole(active ? "Active" : "Inactive");
    item->Save();
    return item;
}

// A dated amount of an expense type; DateCompleted follows "Begin", as the forms keep it.
inline std::shared_ptr<host::Item> addExpenseAmount(host::MAPIFolder& folder, std::string_view type,
                                                    base::DateTime begin, double amount,
                                                    std::string_view project = "",
                                                    std::string_view employee = "") {
    // An empty project or employee is still stored, as an empty text property.
    auto item = folder.Items()->Add("IPM.Activity");
    setDate(*item, "Begin", begin);
    setNumber(*item, "Amount", amount);
    setText(*item, "ExpenseType", type);
    setText(*item, "Project", project);
    setText(*item, "Employee", employee);
    item->setDateCompleted(begin);
    item->Save();
    return item;
}

}  // namespace horalux::testsupport
