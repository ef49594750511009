// Connect's members that need no folder store, and the by-name calls the item forms make.
#include "addin/core/connect.h"

#include "addin/core/durationservices.h"
#include "addin/core/horaluxaddin.h"
#include "addin/host/automation.h"
#include "addin/host/uiservices.h"
#include "addin/settings/settingsstore.h"
#include "base/numbers.h"
#include "base/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace horalux::core {
namespace {

using host::AutomationError;

// Screen sizes outside the 16-bit range saturate instead of failing: 40000 gives 32767.
std::int16_t clampToInteger16(int value) {
    return static_cast<std::int16_t>(std::clamp(value,
                                                static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                                                static_cast<int>(std::numeric_limits<std::int16_t>::max())));
}

// A text as late binding reads a number: blanks around it, a sign, digits, the user's decimal separator
// or "."; anything else is a type mismatch.
double numberFromText(const std::string& text, const base::RegionalSettings& regional) {
    // Blanks here are spaces and tabs. A text of only blanks is a type mismatch, not zero.
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) {
        throw AutomationError("type mismatch: \"" + text + "\" is not a number");
    }
    std::string number = text.substr(first, last - first + 1);
    // Only the first separator is replaced. With "," as the separator, "1,5" becomes "1.5", and
    // "1.5" still parses because it is left alone.
    if (!regional.decimalSeparator.empty() && regional.decimalSeparator != ".") {
        if (const std::size_t at = number.find(regional.decimalSeparator); at != std::string::npos) {
            number.replace(at, regional.decimalSeparator.size(), ".");
        }
    }
    // The text is not empty here, so number[0] exists. A leading '+' is skipped because from_chars
    // rejects it.
    const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
    double value = 0.0;
    const auto [end, error] = std::from_chars(begin, number.data() + number.size(), value);
    // The whole text must be consumed: "12 kg" is a type mismatch.
    if (error != std::errc{} || end != number.data() + number.size()) {
        throw AutomationError("type mismatch: \"" + text + "\" is not a number");
    }
    return value;
}

// The coercions a late-bound call applies to its arguments, with the regional settings captured
// once per call.
struct Conversions {
    base::RegionalSettings regional;

    // Doubles are formatted with the captured regional settings. Every object alternative is a
    // type mismatch.
    std::string text(const Variant& value) const {
        return std::visit(
            [this](const auto& v) -> std::string {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return {};
                } else if constexpr (std::is_same_v<T, bool>) {
                    return v ? "True" : "False";
                } else if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t>) {
                    return std::to_string(v);
                } else if constexpr (std::is_same_v<T, double>) {
                    return base::formatGeneralNumber(v, regional);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    return v;
                } else {
                    throw AutomationError("type mismatch: an object where a String is expected");
                }
            },
            value);
    }

    // Empty is 0, True is -1, text is parsed, and the remaining numeric alternatives are widened
    // to double. base::toInteger16 then rounds the result, and an out-of-range value is an
    // overflow.
    std::int16_t integer(const Variant& value) const {
        const double number = std::visit(
            [this](const auto& v) -> double {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    return 0.0;
                } else if constexpr (std::is_same_v<T, bool>) {
                    return v ? -1.0 : 0.0;
                } else if constexpr (std::is_same_v<T, std::string>) {
                    return numberFromText(v, regional);
                } else if constexpr (std::is_same_v<T, std::shared_ptr<host::MAPIFolder>>) {
                    throw AutomationError("type mismatch: an object where an Integer is expected");
                } else {
                    return static_cast<double>(v);
                }
            },
            value);
        const std::optional<std::int16_t> result = base::toInteger16(number);
        if (!result) {
            throw AutomationError("overflow: the value does not fit an Integer");
        }
        return *result;
    }
};

using Arguments = std::vector<Variant*>;
using Handler = Variant (*)(Connect&, const Arguments&, const Conversions&);

// A call is matched on name and argument count together, so one name can have several entries.
struct Member {
    std::string_view name;
    std::size_t arity;
    Handler call;
};

// In interface order; "Rate" twice, as property read and write.
const std::array<Member, 14> kMembers = {{
    {"Rate", 0, [](Connect& c, const Arguments&, const Conversions&) -> Variant { return c.Rate(); }},
    {"Rate", 1,
     [](Connect& c, const Arguments& a, const Conversions& cv) -> Variant {
         // Handlers dereference their arguments unchecked because callByName has already rejected
         // null ones.
         c.Rate(cv.text(*a[0]));
         return std::monostate{};
     }},
    {"GetProperty", 1,
     [](Connect& c, const Arguments& a, const Conversions& cv) -> Variant {
         return c.GetProperty(cv.text(*a[0]));
     }},
    {"SetProperty", 2,
     [](Connect& c, const Arguments& a, const Conversions& cv) -> Variant {
         return c.SetProperty(cv.text(*a[0]), cv.text(*a[1]));
     }},
    {"GetWidth", 0, [](Connect& c, const Arguments&, const Conversions&) -> Variant { return c.GetWidth(); }},
    {"GetHeight", 0,
     [](Connect& c, const Arguments&, const Conversions&) -> Variant { return c.GetHeight(); }},
    {"GetRate", 0, [](Connect& c, const Arguments&, const Conversions&) -> Variant { return c.GetRate(); }},
    {"SetRate", 1,
     [](Connect& c, const Arguments& a, const Conversions& cv) -> Variant {
         return c.SetRate(cv.text(*a[0]));
     }},
    {"GetAmount", 6,
     [](Connect& c, const Arguments& a, const Conversions& cv) -> Variant {
         // Day, month and year go through the Integer conversion, so a year such as 40000 fails
         // with overflow before any lookup.
         return c.GetAmount(cv.integer(*a[0]), cv.integer(*a[1]), cv.integer(*a[2]), cv.text(*a[3]),
                            cv.text(*a[4]), cv.text(*a[5]));
     }},
    {"intGetDuration", 1,
     [](Connect& c, const Arguments& a, const Conversions& cv) -> Variant {
         return c.intGetDuration(cv.text(*a[0]));
     }},
    {"strGetDuration", 1,
     [](Connect& c, const Arguments& a, const Conversions& cv) -> Variant {
         return c.strGetDuration(cv.text(*a[0]));
     }},
    {"strGetStartTime", 1,
     [](Connect& c, const Arguments& a, const Conversions& cv) -> Variant {
         return c.strGetStartTime(cv.text(*a[0]));
     }},
    {"OpenHlxFolder_", 1,
     [](Connect& c, const Arguments& a, const Conversions& cv) -> Variant {
         return c.OpenHlxFolder_(cv.text(*a[0]));
     }},
    {"strOpenHlxFolder_", 1,
     [](Connect& c, const Arguments& a, const Conversions& cv) -> Variant {
         return c.strOpenHlxFolder_(cv.text(*a[0]));
     }},
}};

// A process-wide copy of the connected instance's host services, set in OnConnection and cleared
// in OnDisconnection. It is not guarded by a lock.
host::HostServices& connectedServicesSlot() {
    static host::HostServices services;
    return services;
}

// The published object: forwards calls by name while its Connect lives.
class ConnectDispatch : public host::Dispatch {
  public:
    // The weak pointer refers to the cell owned by Connect::m_self. Once that is reset, lock fails
    // and calls throw instead of reaching a destroyed Connect.
    explicit ConnectDispatch(std::weak_ptr<Connect*> connect) : m_connect(std::move(connect)) {}
    Variant callByName(std::string_view member, std::vector<Variant*> args) override {
        const auto connect = m_connect.lock();
        if (!connect) {
            throw AutomationError("the add-in object is no longer connected");
        }
        return (*connect)->callByName(member, std::move(args));
    }

  private:
    std::weak_ptr<Connect*> m_connect;
    LiveObject m_live;
};

}  // namespace

const host::HostServices& connectedServices() {
    return connectedServicesSlot();
}

// Empty services make regional() and screen() fall back to the host's services.
Connect::Connect() : Connect(ConnectServices{}) {}

Connect::Connect(ConnectServices services)
    : m_services(std::move(services)), m_self(std::make_shared<Connect*>(this)) {}

// The add-in is released first. Resetting m_self then expires the weak pointer of every dispatch
// object handed out.
Connect::~Connect() {
    m_addIn.reset();
    m_self.reset();
}

// Each call makes a new dispatch object; all of them share the one cell.
std::shared_ptr<host::Dispatch> Connect::dispatch() const {
    return std::make_shared<ConnectDispatch>(m_self);
}

// Each step has its own try, so one failure does not stop the later steps. The outer try keeps any
// exception from reaching the host.
void Connect::OnConnection(std::shared_ptr<host::Application> application, host::ConnectMode,
                           std::shared_ptr<host::AddInInstance> addInInst) {
    try {
        if (!application) {
            return;
        }
        // 1. Without any window (an automation start) the add-in stays loaded and idle.
        std::int32_t explorers = 0;
        std::int32_t inspectors = 0;
        try {
            // If the windows cannot be counted, nothing is published or attached.
            explorers = application->Explorers()->Count();
            inspectors = application->Inspectors()->Count();
        } catch (...) {
            return;
        }
        if (explorers == 0 && inspectors == 0) {
            return;
        }
        if (addInInst) {
            try {
                // A failure here keeps whatever services were stored before.
                m_hostServices = addInInst->services();
                connectedServicesSlot() = m_hostServices;
            } catch (...) {
            }
        }
        // 2. Publish this object, so the forms find it by the ProgID.
        try {
            if (addInInst) {
                addInInst->setObject(dispatch());
            }
        } catch (...) {
        }
        // 3.
        std::string progId;
        try {
            if (addInInst) {
                // The ProgID stays empty when the instance cannot give it, and Attach receives
                // that empty text.
                progId = addInInst->ProgId();
            }
        } catch (...) {
        }
        // 4. A failing step inside Attach abandons the rest of Attach.
        try {
            // On a repeated connection, the existing add-in object is reused and attached again.
            if (!m_addIn) {
                m_addIn = std::make_unique<HoraluxAddIn>(m_hostServices);
            }
            m_addIn->Attach(application, progId);
        } catch (...) {
        }
    } catch (...) {
    }
}

// The services are cleared as well, so connectedServices() gives empty services after
// disconnection.
void Connect::OnDisconnection(host::DisconnectMode) {
    try {
        if (m_addIn) {
            m_addIn->Detach();
        }
        m_addIn.reset();
        m_hostServices = {};
        connectedServicesSlot() = {};
    } catch (...) {
    }
}

// An injected source wins. Otherwise the host settings service is read on every call.
base::RegionalSettings Connect::regional() const {
    return m_services.regional ? m_services.regional() : host::settingsService()->regionalSettings();
}

std::string Connect::Rate() const {
    return m_rate;
}

// The rate lives only in this object's memory. Rate() and GetRate() read the same field that
// SetRate writes.
void Connect::Rate(const std::string& value) {
    m_rate = value;
}

// Reads under the product key in the user scope. Writing goes through WriteSetting instead.
std::string Connect::GetProperty(const std::string& sName) {
    return settings::ReadRegString(host::SettingsScope::User, settings::kProductKey, sName);
}

bool Connect::SetProperty(const std::string& sName, const std::string& sValue) {
    return settings::WriteSetting(host::SettingsScope::User, sName, sValue);
}

// Order of preference: injected service, then the connected host's, then the global one.
std::shared_ptr<const host::ScreenService> Connect::screen() const {
    if (m_services.screen) {
        return m_services.screen;
    }
    return m_hostServices.screen ? m_hostServices.screen : host::screenService();
}

std::int16_t Connect::GetWidth() {
    return clampToInteger16(screen()->primaryScreenSize().width);
}

std::int16_t Connect::GetHeight() {
    return clampToInteger16(screen()->primaryScreenSize().height);
}

std::string Connect::GetRate() {
    return m_rate;
}

Variant Connect::SetRate(const std::string& S) {
    m_rate = S;
    return std::monostate{};
}

// Unlike the two text forms, the duration number needs no regional settings.
std::int32_t Connect::intGetDuration(const std::string& strDuration) {
    return core::intGetDuration(strDuration);
}

std::string Connect::strGetDuration(const std::string& strDuration) {
    return core::strGetDuration(strDuration, regional());
}

std::string Connect::strGetStartTime(const std::string& strStartTime) {
    return core::strGetStartTime(strStartTime, regional());
}

// Each name appears once, in table order: "Rate" once, although it has two entries.
std::vector<std::string_view> Connect::memberNames() {
    std::vector<std::string_view> names;
    for (const Member& member : kMembers) {
        if (names.empty() || names.back() != member.name) {
            names.push_back(member.name);
        }
    }
    return names;
}

// Names are compared after case folding. An unknown name and a wrong argument count give different
// errors. Example: "rate" with one argument reaches the setter, and "Rate" with two is a wrong
// number of arguments.
Variant Connect::callByName(std::string_view member, std::vector<Variant*> args) {
    const std::string wanted = base::foldCase(member);
    const Member* match = nullptr;
    bool nameKnown = false;
    for (const Member& candidate : kMembers) {
        if (base::foldCase(candidate.name) == wanted) {
            nameKnown = true;
            if (candidate.arity == args.size()) {
                match = &candidate;
                break;
            }
        }
    }
    if (!nameKnown) {
        throw AutomationError("the object has no member named \"" + std::string(member) + "\"");
    }
    if (match == nullptr) {
        throw AutomationError("wrong number of arguments (" + std::to_string(args.size()) + ") for \"" +
                              std::string(member) + "\"");
    }
    // No member takes optional arguments, so an omitted one is an error here.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == nullptr) {
            throw AutomationError("argument " + std::to_string(i + 1) + " of \"" + std::string(member) +
                                  "\" is missing");
        }
    }
    // The regional settings are read once and used for every argument of this call.
    const Conversions conversions{regional()};
    try {
        // Standard exceptions are rewrapped as AutomationError. Exceptions of any other type pass
        // through unchanged.
        return match->call(*this, args, conversions);
    } catch (const AutomationError&) {
        throw;
    } catch (const std::exception& e) {
        throw AutomationError(e.what());
    }
}

}  // namespace horalux::core
