// The add-in members the forms call, by name, as the forms' scripts did: settings, durations, start
// times, amounts and folders. Whatever the add-in answers is what the forms show.
#pragma once

#include "addin/host/automation.h"
#include "base/datetime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace horalux::host {
class MAPIFolder;
}

namespace horalux::desktop {

class AddInClient {
  public:
    explicit AddInClient(std::shared_ptr<host::Dispatch> addIn);

    // GetProperty: the setting's text; "" when the call fails or there is no add-in.
    std::string getProperty(const std::string& name) const;
    // intGetDuration / strGetDuration / strGetStartTime; none when the call fails.
    std::optional<std::int32_t> intGetDuration(const std::string& text) const;
    std::optional<std::string> strGetDuration(const std::string& text) const;
    std::optional<std::string> strGetStartTime(const std::string& text) const;
    // GetAmount for the day of `date`; a failing lookup raises host::AutomationError, as the form receives
    // it.
    double getAmount(base::DateTime date, const std::string& expenseType, const std::string& project,
                     const std::string& employee) const;
    // OpenHlxFolder_: the folder of a folder key, or none (Nothing); a failing resolution raises
    // host::AutomationError.
    std::shared_ptr<host::MAPIFolder> openFolder(const std::string& folderKey) const;

  private:
    host::Variant call(const char* member, std::vector<host::Variant> args) const;

    std::shared_ptr<host::Dispatch> m_addIn;
};

}  // namespace horalux::desktop
