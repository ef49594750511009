// Opening the profile and wording what went wrong, the same for the desktop and the command line.
#include "hosts/headless/profileopener.h"

#include "hosts/headless/registryprofile.h"

#include <algorithm>

namespace horalux::desktop {

std::vector<std::string> OpenedProfile::problems() const {
    auto all = skipped;
    if (!noStore.empty()) {
        all.push_back(noStore);
    }
    return all;
}

OpenedProfile openProfile(std::shared_ptr<store::ProfileStorage> storage, store::StoreOptions options) {
    OpenedProfile opened;
    opened.nameSpace = std::make_shared<store::StoreNameSpace>(std::move(storage), std::move(options));
    for (const auto& [path, reason] : opened.nameSpace->skipped()) {
        // Store errors name their file; anything else gets the file put in front.
        const bool named = reason.find(path) != std::string::npos;
        opened.skipped.push_back("skipped a store of the profile: " +
                                 (named ? reason : path + ": " + reason));
    }
    if (opened.nameSpace->stores().empty()) {
        opened.noStore = opened.nameSpace->skipped().empty()
                             ? "the profile lists no store yet; add one with: horalux profile add FILE|URI"
                             : "none of the profile's stores can be opened";
    }
    return opened;
}

std::shared_ptr<store::ProfileStorage> userProfile() {
    return std::make_shared<RegistryProfileStorage>();
}

namespace {

// An entry in the profile's form; one that has none (an address with a password, written into the
// settings by hand) is matched as it stands, so that it can be taken out and never stops another's removal.
std::string listedForm(const std::string& listed) {
    try {
        return store::profilePath(listed);
    } catch (const store::StoreError&) {
        return listed;
    }
}

}  // namespace

bool removeFromProfile(store::ProfileStorage& storage, std::string_view path) {
    const std::string normal = listedForm(std::string(path));
    bool removed = false;
    storage.update([&](std::vector<std::string>& paths) {
        const auto kept = std::remove_if(paths.begin(), paths.end(), [&](const std::string& listed) {
            return listed == normal || listedForm(listed) == normal;
        });
        removed = kept != paths.end();
        paths.erase(kept, paths.end());
    });
    return removed;
}

std::string unopenedStoreAdvice(std::string_view path) {
    return "Mend or restore " + std::string(path) +
           ", or, if it is gone for good, take it out of the profile with: horalux profile remove " +
           std::string(path);
}

}  // namespace horalux::desktop
