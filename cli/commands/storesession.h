// What the store commands share: the profile's stores opened as a headless host application (the
// process-wide one, as the add-in expects), folder lookup by key, reference checks, and the command
// line's fixed forms of dates (YYYY-MM-DD), times (H:MM) and numbers ("." or ",").
#pragma once

#include "base/filtertext.h"

#include "addin/host/objectmodel.h"
#include "addin/host/settings.h"
#include "cli/command.h"
#include "hosts/headless/headlessapplication.h"
#include "platform/store/profile.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::cli {

class StoreSession {
  public:
    // Opens the profile; skipped stores are reported on stderr. Fails when no store could be opened.
    StoreSession();
    ~StoreSession();

    const base::RegionalSettings& regional() const { return m_regional; }
    store::StoreNameSpace& nameSpace() { return *m_nameSpace; }

    // The folder of a folder key; fails with a message naming the key and its path.
    std::shared_ptr<host::MAPIFolder> folder(std::string_view key) const;
    // The folder a new item of the folder key goes into. Refused when a store of the profile that cannot
    // be opened is listed before the store the folder is found in, or the folder is not found at all:
    // the unopened store may be the one that holds it, and the item would go elsewhere without a word.
    std::shared_ptr<host::MAPIFolder> targetFolder(std::string_view key) const;
    // Refuses when any store of the profile cannot be opened, naming it: `what` cannot be done without
    // its items ("the report cannot be made").
    void requireEveryStore(std::string_view what) const;

    // Refuses (CommandError) a non-empty code that is not in the reference list of `key`, unless forced.
    void checkReference(std::string_view key, std::string_view what, std::string_view code, bool force) const;

  private:
    base::RegionalSettings m_regional;
    std::shared_ptr<store::StoreNameSpace> m_nameSpace;
    std::shared_ptr<desktop::HeadlessApplication> m_app;
};

base::DateTime parseCliDate(std::string_view text, std::string_view what);
bool parseCliYesNo(std::string_view text, std::string_view what);

std::string plainNumber(double value);

}  // namespace horalux::cli
