// Calls by name into the add-in object and the reading of what comes back.
#include "hosts/desktop/formmodels/addinclient.h"

#include <chrono>
#include <type_traits>

namespace horalux::desktop {
namespace {

// Only int16, int32 and double read as numbers. Text such as "90", an empty value or an object
// gives none.
std::optional<double> numberOf(const host::Variant& value) {
    return std::visit(
        [](const auto& v) -> std::optional<double> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t> ||
                          std::is_same_v<T, double>) {
                return static_cast<double>(v);
            } else {
                return std::nullopt;
            }
        },
        value);
}

// An empty Variant reads as empty text. Other non-text alternatives give none.
std::optional<std::string> textOf(const host::Variant& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (std::holds_alternative<std::monostate>(value)) {
        return std::string{};
    }
    return std::nullopt;
}

}  // namespace

AddInClient::AddInClient(std::shared_ptr<host::Dispatch> addIn) : m_addIn(std::move(addIn)) {}

// The arguments live in this frame, so the pointers handed to callByName stay valid for the whole
// call. Without an add-in object, every call throws.
host::Variant AddInClient::call(const char* member, std::vector<host::Variant> args) const {
    if (!m_addIn) {
        throw host::AutomationError("the Horalux add-in is not loaded");
    }
    std::vector<host::Variant*> refs;
    for (auto& arg : args) {
        refs.push_back(&arg);
    }
    return m_addIn->callByName(member, refs);
}

std::string AddInClient::getProperty(const std::string& name) const {
    try {
        // A failed call and a non-text answer both read as "", so they cannot be told apart from
        // an empty property.
        return textOf(call("GetProperty", {name})).value_or("");
    } catch (const host::AutomationError&) {
        return {};
    }
}

std::optional<std::int32_t> AddInClient::intGetDuration(const std::string& text) const {
    try {
        const auto minutes = numberOf(call("intGetDuration", {text}));
        // The cast truncates toward zero, so 90.9 minutes becomes 90.
        return minutes ? std::optional<std::int32_t>(static_cast<std::int32_t>(*minutes)) : std::nullopt;
    } catch (const host::AutomationError&) {
        return std::nullopt;
    }
}

std::optional<std::string> AddInClient::strGetDuration(const std::string& text) const {
    try {
        // A failure gives none, while an empty answer gives "".
        return textOf(call("strGetDuration", {text}));
    } catch (const host::AutomationError&) {
        return std::nullopt;
    }
}

std::optional<std::string> AddInClient::strGetStartTime(const std::string& text) const {
    try {
        return textOf(call("strGetStartTime", {text}));
    } catch (const host::AutomationError&) {
        return std::nullopt;
    }
}

double AddInClient::getAmount(base::DateTime date, const std::string& expenseType, const std::string& project,
                              const std::string& employee) const {
    // The date is cut to its calendar day, then sent as three int16 arguments in the order day,
    // month, year, followed by the three codes.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(date)};
    const auto amount =
        numberOf(call("GetAmount", {static_cast<std::int16_t>(static_cast<unsigned>(day.day())),
                                    static_cast<std::int16_t>(static_cast<unsigned>(day.month())),
                                    static_cast<std::int16_t>(static_cast<int>(day.year())), expenseType,
                                    project, employee}));
    // Unlike the other readers, this one has no fallback. A non-number answer throws, and errors
    // from call pass through uncaught.
    if (!amount) {
        throw host::AutomationError("GetAmount did not answer with a number");
    }
    return *amount;
}

std::shared_ptr<host::MAPIFolder> AddInClient::openFolder(const std::string& folderKey) const {
    // A folder object is returned, an empty answer means no folder, and any other answer throws.
    // Errors from call propagate.
    const host::Variant folder = call("OpenHlxFolder_", {folderKey});
    if (const auto* found = std::get_if<std::shared_ptr<host::MAPIFolder>>(&folder)) {
        return *found;
    }
    if (std::holds_alternative<std::monostate>(folder)) {
        return nullptr;
    }
    throw host::AutomationError("OpenHlxFolder_ did not answer with a folder");
}

}  // namespace horalux::desktop
