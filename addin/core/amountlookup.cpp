// GetAmount. The filter texts are sent exactly as the forms have always sent them, which is why each
// piece keeps its blanks; only a double quote inside a code is doubled, so that a code can never end
// its value early and change what the filter asks.
#include "addin/core/amountlookup.h"

#include "addin/core/datedchoice.h"
#include "addin/core/folderresolution.h"
#include "addin/host/objectmodel.h"
#include "base/filtertext.h"
#include "base/numbers.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace horalux::core {
namespace {

// A found item without the field is an error, not a missing candidate, so a malformed item stops
// the whole lookup.
host::PropertyValue fieldValue(host::Item& item, std::string_view name) {
    const auto property = item.UserProperties()->Find(name);
    if (!property) {
        throw host::AutomationError("the expense type amount has no \"" + std::string(name) + "\" field");
    }
    return property->Value();
}

// "Begin" must hold a date and "Amount" a double. The amount goes through roundToMoney, which also
// rejects values that are not finite.
DatedCandidate readCandidate(host::Item& item) {
    DatedCandidate candidate;
    const auto begin = fieldValue(item, "Begin");
    const auto* date = std::get_if<base::DateTime>(&begin);
    if (date == nullptr) {
        throw host::AutomationError("the expense type amount's \"Begin\" is not a date");
    }
    candidate.begin = *date;
    const auto amount = fieldValue(item, "Amount");
    if (const auto* number = std::get_if<double>(&amount)) {
        candidate.value = roundToMoney(*number);
    } else {
        throw host::AutomationError("the expense type amount's \"Amount\" is not a number");
    }
    return candidate;
}

}  // namespace

namespace {

void requireFinite(double value) {
    if (!std::isfinite(value)) {
        throw host::AutomationError("overflow: the number is not finite");
    }
}

}  // namespace

// Cents are kept at any size. Only infinity and NaN are refused, before rounding.
double roundToMoney(double value) {
    requireFinite(value);
    return base::roundToCents(value);
}

std::int16_t roundToInteger(double value) {
    requireFinite(value);
    // An empty result means the rounded value is outside the 16-bit range, for example 40000.
    const std::optional<std::int16_t> rounded = base::toInteger16(value);
    if (!rounded) {
        throw host::AutomationError("overflow: " + std::to_string(value) + " does not fit an Integer");
    }
    return *rounded;
}

double GetAmount(std::int16_t DayEntry, std::int16_t MonthEntry, std::int16_t YearEntry,
                 std::string_view ExpenseType, std::string_view Project, std::string_view Employee,
                 const base::RegionalSettings& regional) {
    // The day is built before the empty-type check, so month and day carry-over happen on every
    // call.
    const base::DateTime day = base::makeDateTime(YearEntry, MonthEntry, DayEntry);
    if (ExpenseType.empty()) {
        return 0.0;
    }
    std::shared_ptr<host::MAPIFolder> folder;
    // Folder errors of the automation type pass through unchanged. Other standard exceptions are
    // rewrapped, so callers only ever see AutomationError.
    try {
        folder = GetFolder(items::ItemKind::ExpenseTypesData);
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

    // The day is written in the user's short date format, as the item filter compares it.
    const std::string d = base::formatShortDate(day, regional);
    const std::string common =
        "[Begin] <= \"" + d + "\" and [ExpenseType]=\"" + base::filterEscaped(ExpenseType) + "\"";
    const std::string p = " and [Project]=\"" + base::filterEscaped(Project) + "\" ";
    const std::string m = " and [Employee]=\"" + base::filterEscaped(Employee) + "\" ";
    // p0 and m0 ask for items whose Project or Employee is blank, that is, the more general rules.
    const std::string p0 = " and [Project]=\"\" ";
    const std::string m0 = " and [Employee]=\"\" ";

    // The slot index encodes specificity: 0 project and employee, 1 project only, 2 employee only,
    // 3 neither. Slots that are not searched or not found stay value-initialised.
    std::array<DatedCandidate, 4> candidates{};
    const auto search = [&](std::size_t index, const std::string& filter) {
        if (const auto item = items->Find(filter)) {
            candidates[index] = readCandidate(*item);
        }
    };
    // Example: Project "" and Employee "Ann" search only slots 2 and 3; with both empty, only slot
    // 3 is searched.
    if (!Project.empty() && !Employee.empty()) {
        search(0, common + p + m);
    }
    if (!Project.empty()) {
        search(1, common + p + m0);
    }
    if (!Employee.empty()) {
        search(2, common + m + p0);
    }
    search(3, common + p0 + m0);

    // The choice among the four slots is left to chooseLatestBegin; their index order carries the
    // specificity.
    return chooseLatestBegin(candidates);
}

double GetAmount(std::int16_t DayEntry, std::int16_t MonthEntry, std::int16_t YearEntry,
                 std::string_view ExpenseType, std::string_view Project, std::string_view Employee) {
    // Regional settings are read afresh on each call.
    return GetAmount(DayEntry, MonthEntry, YearEntry, ExpenseType, Project, Employee,
                     host::settingsService()->regionalSettings());
}

}  // namespace horalux::core
