// clsHelp.Show over the host's help viewer, and its by-name form.
#include "addin/core/clshelp.h"

#include "addin/core/liveobjects.h"
#include "base/numbers.h"
#include "base/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace horalux::core {
namespace {

// Strips only spaces, not tabs. "  a b " gives "a b", and an all-blank text gives "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One leading '+' is skipped because from_chars does not accept it. The whole trimmed text must be
// consumed, so "" and "12x" give no number.
std::optional<double> numberFromText(const std::string& text) {
    const std::string number = trimmed(text);
    if (number.empty()) {
        return std::nullopt;
    }
    const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
    double value = 0.0;
    const auto [end, error] = std::from_chars(begin, number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

// Empty becomes an empty text. A number or an object here is a type mismatch.
std::string textArgument(const host::Variant& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (std::holds_alternative<std::monostate>(value)) {
        return {};
    }
    throw host::AutomationError("type mismatch: Show expects text for NewFile and WindowPane");
}

class HelpDispatch : public host::Dispatch {
  public:
    explicit HelpDispatch(std::shared_ptr<host::HelpViewer> viewer) : m_help(std::move(viewer)) {}

    // The name is matched without regard to case. A null argument pointer means the argument was
    // omitted: an omitted pane or context stays none, and an omitted file becomes an empty text.
    host::Variant callByName(std::string_view member, std::vector<host::Variant*> args) override {
        if (!sameName(member, "Show")) {
            throw host::AutomationError("the object has no member named \"" + std::string(member) + "\"");
        }
        if (args.empty() || args.size() > 3) {
            throw host::AutomationError("wrong number of arguments (" + std::to_string(args.size()) +
                                        ") for \"Show\"");
        }
        std::optional<std::string> pane;
        std::optional<host::Variant> context;
        if (args.size() > 1 && args[1] != nullptr) {
            pane = textArgument(*args[1]);
        }
        if (args.size() > 2 && args[2] != nullptr) {
            context = *args[2];
        }
        // Show never throws, so the only errors from this call come from the name, the count and
        // the argument types.
        m_help.Show(args[0] != nullptr ? textArgument(*args[0]) : std::string(), pane, context);
        return std::monostate{};
    }

  private:
    static bool sameName(std::string_view a, std::string_view b) { return base::equalsIgnoreCase(a, b); }

    clsHelp m_help;
    LiveObject m_live;
};

}  // namespace

// Each Variant alternative is converted separately. Objects and any other alternative give none,
// which makes Show do nothing.
std::optional<std::int32_t> helpContextNumber(const host::Variant& value) {
    return std::visit(
        [](const auto& v) -> std::optional<std::int32_t> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<T, bool>) {
                // True is -1 and False is 0, the automation convention for booleans.
                return v ? -1 : 0;
            } else if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t>) {
                return static_cast<std::int32_t>(v);
            } else if constexpr (std::is_same_v<T, double>) {
                // toInteger32 yields none when the rounded value does not fit 32 bits.
                return base::toInteger32(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                const std::optional<double> number = numberFromText(v);
                return number ? base::toInteger32(*number) : std::nullopt;
            } else {
                return std::nullopt;
            }
        },
        value);
}

clsHelp::clsHelp(std::shared_ptr<host::HelpViewer> viewer) : m_viewer(std::move(viewer)) {}

void clsHelp::Show(const std::string& NewFile, const std::optional<std::string>& WindowPane,
                   const std::optional<host::Variant>& ContextID) {
    // Without a viewer (the CLI, tests) the call returns quietly.
    if (!m_viewer) {
        return;
    }
    std::string target = NewFile;
    // An empty pane counts as no pane. Example: " a.chm " and " Main " give "a.chm>Main". Without
    // a pane, NewFile is passed untrimmed.
    if (WindowPane && !WindowPane->empty()) {
        target = trimmed(NewFile) + ">" + trimmed(*WindowPane);
    }
    try {
        if (!ContextID) {
            m_viewer->showTopic(target);
        } else if (const std::optional<std::int32_t> context = helpContextNumber(*ContextID)) {
            m_viewer->showContext(target, *context);
        }
    } catch (...) {
        // The help window is a convenience; a viewer that fails leaves the caller where it was.
    }
}

std::shared_ptr<host::Dispatch> makeHelpDispatch(std::shared_ptr<host::HelpViewer> viewer) {
    return std::make_shared<HelpDispatch>(std::move(viewer));
}

}  // namespace horalux::core
