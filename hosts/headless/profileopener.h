// The one way the programs open the profile: its stores into the namespace "MAPI", with what the person
// starting the program is told about the files that could not be opened.
#pragma once

#include "platform/store/profile.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::desktop {

struct OpenedProfile {
    std::shared_ptr<store::StoreNameSpace> nameSpace;
    // One line per listed file that cannot be opened, naming the file and why. Such a file is skipped
    // and stays listed; it is never recreated.
    std::vector<std::string> skipped;
    // Set when no store is open: the profile lists none, or none of its files can be opened.
    std::string noStore;

    // Everything to tell, in that order: the skipped files, then the missing store.
    std::vector<std::string> problems() const;
};

OpenedProfile openProfile(std::shared_ptr<store::ProfileStorage> storage, store::StoreOptions options = {});

// The user's profile, kept in the settings registry.
std::shared_ptr<store::ProfileStorage> userProfile();

// Takes a file or team store out of the profile, whether or not it can still be opened (the way on without
// a store that is gone for good). It is matched in the profile's form (store::profilePath). False when
// the profile does not list it.
bool removeFromProfile(store::ProfileStorage& storage, std::string_view path);

// What to do about a listed store that cannot be opened: "Mend or restore FILE, or ... horalux profile
// remove FILE".
std::string unopenedStoreAdvice(std::string_view path);

}  // namespace horalux::desktop
