// GetAmount. The filter texts are sent exactly as the forms have always sent them, which is why each
// piece keeps its blanks; only a double quote inside a code is doubled, so that a code can never end
// its value early and change what the filter asks.
#include "addin/core/amountlookup.h"

#include "addin/host/filtertext.h"

#include "addin/core/folderresolution.h"
#include "addin/host/outlook.h"

#include <array>
#include <cfenv>
#include <cmath>
#include <optional>
#include <string>

namespace horalux::core {
namespace {

struct Candidate {
    host::DateTime date{};
    double amount = -1.0;  // -1: no candidate
};

host::PropertyValue fieldValue(host::Item& item, std::string_view name) {
    const auto property = item.UserProperties()->Find(name);
    if (!property) {
        throw host::AutomationError("the expense type amount has no \"" + std::string(name) + "\" field");
    }
    return property->Value();
}

Candidate readCandidate(host::Item& item) {
    Candidate candidate;
    const auto begin = fieldValue(item, "Begin");
    const auto* date = std::get_if<host::DateTime>(&begin);
    if (date == nullptr) {
        throw host::AutomationError("the expense type amount's \"Begin\" is not a date");
    }
    candidate.date = *date;
    const auto amount = fieldValue(item, "Amount");
    if (const auto* number = std::get_if<double>(&amount)) {
        candidate.amount = roundToWholeAmount(*number);
    } else {
        throw host::AutomationError("the expense type amount's \"Amount\" is not a number");
    }
    return candidate;
}

}  // namespace

double roundToWholeAmount(double value) {
    if (!std::isfinite(value)) {
        throw host::AutomationError("overflow: the number is not finite");
    }
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
}

std::int16_t roundToInteger(double value) {
    const double rounded = roundToWholeAmount(value);
    if (rounded < -32768.0 || rounded > 32767.0) {
        throw host::AutomationError("overflow: " + std::to_string(value) + " does not fit an Integer");
    }
    return static_cast<std::int16_t>(rounded);
}

double GetAmount(std::int16_t DayEntry, std::int16_t MonthEntry, std::int16_t YearEntry,
                 std::string_view ExpenseType, std::string_view Project, std::string_view Employee,
                 const registry::RegionalSettings& regional) {
    const host::DateTime day = host::makeDateTime(YearEntry, MonthEntry, DayEntry);
    if (ExpenseType.empty()) {
        return 0.0;
    }
    std::shared_ptr<host::MAPIFolder> folder;
    try {
        folder = GetFolder("ExpenseTypesData");
    } catch (const host::AutomationError&) {
        throw;
    } catch (const std::exception& e) {
        throw host::AutomationError(e.what());
    }
    if (!folder) {
        throw host::AutomationError("the expense types data folder cannot be found");
    }
    const auto items = folder->Items();
    items->Sort("[DateCompleted]", true);

    const std::string d = registry::formatShortDate(day, regional);
    const std::string base =
        "[Begin] <= \"" + d + "\" and [ExpenseType]=\"" + host::filterEscaped(ExpenseType) + "\"";
    const std::string p = " and [Project]=\"" + host::filterEscaped(Project) + "\" ";
    const std::string m = " and [Employee]=\"" + host::filterEscaped(Employee) + "\" ";
    const std::string p0 = " and [Project]=\"\" ";
    const std::string m0 = " and [Employee]=\"\" ";

    std::array<Candidate, 4> candidates{};
    const auto search = [&](std::size_t index, const std::string& filter) {
        if (const auto item = items->Find(filter)) {
            candidates[index] = readCandidate(*item);
        }
    };
    if (!Project.empty() && !Employee.empty()) {
        search(0, base + p + m);
    }
    if (!Project.empty()) {
        search(1, base + p + m0);
    }
    if (!Employee.empty()) {
        search(2, base + m + p0);
    }
    search(3, base + p0 + m0);

    std::optional<double> choice;
    host::DateTime threshold = host::makeDateTime(1900, 1, 1);
    for (std::size_t i = candidates.size(); i-- > 0;) {
        if (candidates[i].amount >= 0.0 && candidates[i].date >= threshold) {
            choice = candidates[i].amount;
            threshold = candidates[i].date;
        }
    }
    return choice.value_or(0.0);
}

double GetAmount(std::int16_t DayEntry, std::int16_t MonthEntry, std::int16_t YearEntry,
                 std::string_view ExpenseType, std::string_view Project, std::string_view Employee) {
    return GetAmount(DayEntry, MonthEntry, YearEntry, ExpenseType, Project, Employee,
                     registry::currentRegionalSettings());
}

}  // namespace horalux::core
