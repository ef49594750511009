// The members of Connect that need the personal folders store. Until the store is in place they fail
// as a form sees a failing member: with an automation error.
#include "addin/core/connect.h"
#include "addin/host/automation.h"

namespace horalux::core {

double Connect::GetAmount(std::int16_t, std::int16_t, std::int16_t, const std::string&, const std::string&,
                          const std::string&) {
    throw host::AutomationError("the folder store is not available yet");
}

std::shared_ptr<host::MAPIFolder> Connect::OpenHlxFolder_(const std::string&) {
    throw host::AutomationError("the folder store is not available yet");
}

std::string Connect::strOpenHlxFolder_(const std::string&) {
    throw host::AutomationError("the folder store is not available yet");
}

}  // namespace horalux::core
