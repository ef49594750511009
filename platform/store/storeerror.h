// Failures of a personal folders file (missing, not a store, unreadable, locked too long). They are
// automation errors to the add-in, and their messages name the file.
#pragma once

#include "addin/host/automation.h"

namespace horalux::store {

class StoreError : public host::AutomationError {
  public:
    using host::AutomationError::AutomationError;
};

}  // namespace horalux::store
