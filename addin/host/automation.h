// Late binding between forms, host and add-in: the values a member called by name takes and returns, the
// object that answers calls by name, and the error a custom form receives from a failing member
// ("automation error").
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace horalux::host {

class MAPIFolder;

// What a member called by name takes and returns: Empty, Boolean, Integer (16-bit), Long (32-bit), Double,
// String, or an Outlook folder (a null pointer is Nothing).
using Variant = std::variant<std::monostate, bool, std::int16_t, std::int32_t, double, std::string,
                             std::shared_ptr<MAPIFolder>>;

// An object whose public members can be called by name, as a form script calls the add-in. Arguments go
// by reference; an unknown member, a wrong argument count or a failing member raise AutomationError.
class Dispatch {
  public:
    virtual ~Dispatch() = default;
    virtual Variant callByName(std::string_view member, std::vector<Variant*> args) = 0;
};

class AutomationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace horalux::host
