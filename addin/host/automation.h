// The error a custom form receives as an "automation error" when a public member of the add-in fails.
#pragma once

#include <stdexcept>

namespace horalux::host {

class AutomationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace horalux::host
