// The error a custom form receives from a member of the add-in it called by name ("automation error").
#pragma once

#include <stdexcept>
#include <string>

namespace horalux::host {

class AutomationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace horalux::host
