// The items of one reference folder as a form offers them: the active ones in code order, each shown
// "Code (Name)" or "Name (Code)" as the user's Order_ setting for that kind says.
#pragma once

#include "addin/items/itemrecord.h"
#include "hosts/desktop/formmodels/addinclient.h"

#include <string>
#include <string_view>
#include <vector>

namespace horalux::desktop {

using items::ReferenceEntry;

class ReferenceList {
  public:
    ReferenceList() = default;
    // Reads the folder of `folderKey` through OpenHlxFolder_, and the kind's Order_ setting through
    // GetProperty. A folder that cannot be opened gives an unavailable, empty list.
    static ReferenceList load(const AddInClient& addIn, const std::string& folderKey);
    // For tests and callers that already hold the entries (in code order).
    ReferenceList(std::vector<ReferenceEntry> entries, bool codeFirst);

    // False when the folder could not be opened; codes are then not checked against it.
    bool available() const { return m_available; }
    // Why the folder could not be opened ("" when it was).
    const std::string& problem() const { return m_problem; }

    // The active entries, in code order: what a list box offers.
    std::vector<ReferenceEntry> offered() const;
    std::string display(const ReferenceEntry& entry) const;
    // The display text of a known code (any status); a code the list does not hold is shown as such
    // ("TRV (not in the list)"), and any code as itself when the list could not be read.
    std::string displayFor(std::string_view code) const;
    // The code meant by a typed or chosen text: a display text or a code (compared as the store compares
    // codes, ignoring case) gives the item's own code; a code shown as not in the list gives that code;
    // anything else comes back trimmed, as typed.
    std::string codeFor(std::string_view text) const;
    // Whether an item of that code is in the folder, active or not.
    bool contains(std::string_view code) const;
    // Every code of the folder, active or not.
    std::vector<std::string> codes() const;

  private:
    const ReferenceEntry* find(std::string_view code) const;

    std::vector<ReferenceEntry> m_entries;
    bool m_codeFirst = true;
    bool m_available = false;
    std::string m_problem;
};

// The Order_ setting that says how forms show items of a folder key ("Order_Project" for "Projects").
std::string orderSettingOf(std::string_view folderKey);
// What a list of that folder key is called in messages ("projects", "expense types").
std::string listNameOf(std::string_view folderKey);

}  // namespace horalux::desktop
