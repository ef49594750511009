// Registration entries of the add-in, and their removal that leaves other programs' entries alone.
#include "addin/core/addinregistration.h"

#include "addin/host/registration.h"
#include "addin/host/settings.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace horalux::core {
namespace {

namespace reg = host::registration;
using Scope = host::SettingsScope;

// One value to write: the key path, the value name, and either text or a 32-bit number. The
// alternative held decides whether registerAddIn calls writeString or writeNumber.
struct Entry {
    std::string key;
    std::string name;
    std::variant<std::string, std::uint32_t> value;
};

// Everything registration writes; removal works from the same list so the two cannot drift apart.
std::vector<Entry> entries(const std::string& libraryPath) {
    // Each class key is computed once because it carries two values, its ProgID and its library.
    const std::string connectClass = reg::classKey(kConnectClsid);
    const std::string helpClass = reg::classKey(kHelpClsid);
    const std::string addIn = reg::addInKey(kConnectProgId);
    return {
        {reg::progIdKey(kConnectProgId), std::string(reg::kClsidValue), std::string(kConnectClsid)},
        {connectClass, std::string(reg::kProgIdValue), std::string(kConnectProgId)},
        {connectClass, std::string(reg::kLibraryValue), libraryPath},
        {reg::progIdKey(kHelpProgId), std::string(reg::kClsidValue), std::string(kHelpClsid)},
        {helpClass, std::string(reg::kProgIdValue), std::string(kHelpProgId)},
        {helpClass, std::string(reg::kLibraryValue), libraryPath},
        {reg::typeLibKey(kTypeLibId), "Description", std::string(kTypeLibDescription)},
        {addIn, "FriendlyName", std::string(kAddInFriendlyName)},
        {addIn, "Description", std::string(kAddInDescription)},
        {addIn, "LoadBehavior", static_cast<std::uint32_t>(reg::kLoadAtStartup)},
    };
}

// Returns the text before the last backslash. "A\B\C" gives "A\B", and "A" gives "", which ends
// the pruning loop.
std::string parentOf(const std::string& keyPath) {
    const auto at = keyPath.rfind('\\');
    return at == std::string::npos ? std::string() : keyPath.substr(0, at);
}

// A key that does not exist counts as not empty, so pruning stops there instead of trying to
// delete it.
bool isEmptyKey(const std::string& keyPath) {
    const auto settings = host::settingsService();
    return settings->keyExists(Scope::User, keyPath) && settings->subkeyNames(Scope::User, keyPath).empty() &&
           settings->valueNames(Scope::User, keyPath).empty();
}

// Deletes the key and then its parents for as long as each is left empty.
bool pruneEmptyKeys(std::string keyPath) {
    // Starts true, so a key that is already gone or still holds something is not reported as a
    // failure.
    bool removed = true;
    while (!keyPath.empty() && isEmptyKey(keyPath)) {
        // deleteKey comes before "&& removed" so an earlier failure cannot short-circuit the later
        // deletions; the same order is used in both functions below.
        removed = host::settingsService()->deleteKey(Scope::User, keyPath) && removed;
        keyPath = parentOf(keyPath);
    }
    return removed;
}

}  // namespace

bool registerAddIn(const std::string& libraryPath) {
    const auto settings = host::settingsService();
    bool stored = true;
    for (const Entry& entry : entries(libraryPath)) {
        const bool written = std::holds_alternative<std::string>(entry.value)
                                 ? settings->writeString(Scope::User, entry.key, entry.name,
                                                         std::get<std::string>(entry.value))
                                 : settings->writeNumber(Scope::User, entry.key, entry.name,
                                                         std::get<std::uint32_t>(entry.value));
        stored = written && stored;
    }
    return stored;
}

bool unregisterAddIn() {
    bool removed = true;
    // The library path is left empty because removal uses only each entry's key and name.
    const std::vector<Entry> written = entries({});
    for (const Entry& entry : written) {
        removed = host::settingsService()->deleteValue(Scope::User, entry.key, entry.name) && removed;
    }
    // Pruning waits until every value is deleted, because several entries share a key. Pruning
    // during the first loop would find that key still holding its other values and leave it
    // behind.
    for (const Entry& entry : written) {
        removed = pruneEmptyKeys(entry.key) && removed;
    }
    return removed;
}

}  // namespace horalux::core
