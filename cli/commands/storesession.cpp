// The store commands' shared session and the parsing of command line values.
#include "cli/commands/storesession.h"

#include "addin/core/folderresolution.h"
#include "addin/core/hostapplication.h"
#include "base/isodate.h"
#include "base/text.h"
#include "hosts/headless/profileopener.h"

#include <cstdio>
#include <iostream>

namespace horalux::cli {

// Stores that could not be opened are only warned about on stderr; a non-empty noStore aborts the
// session. The headless application is installed as core's host application, so core's folder
// lookups go through this session's namespace. The destructor sets it back to null.
StoreSession::StoreSession() : m_regional(host::settingsService()->regionalSettings()) {
    auto opened = desktop::openProfile(desktop::userProfile(), store::optionsFor(m_regional));
    for (const std::string& problem : opened.skipped) {
        std::cerr << "horalux: " << problem << '\n';
    }
    if (!opened.noStore.empty()) {
        throw CommandError(opened.noStore);
    }
    m_nameSpace = std::move(opened.nameSpace);
    m_app = std::make_shared<desktop::HeadlessApplication>(m_nameSpace);
    core::setHostApplication(m_app);
}

StoreSession::~StoreSession() {
    core::setHostApplication(nullptr);
}

std::shared_ptr<host::MAPIFolder> StoreSession::folder(std::string_view key) const {
    const std::string path = core::GetFolderPath(key);
    std::shared_ptr<host::MAPIFolder> found;
    try {
        // An AutomationError is swallowed and handled like a folder that is not found, so both end
        // in the one message naming the key and its path.
        found = core::GetFolder(key);
    } catch (const host::AutomationError&) {
    }
    if (!found) {
        throw CommandError("cannot find the folder of " + std::string(key) + " (" + path +
                           ") in the profile's stores");
    }
    return found;
}

std::shared_ptr<host::MAPIFolder> StoreSession::targetFolder(std::string_view key) const {
    const std::string path = core::GetFolderPath(key);
    // Folder paths start with the store's name ("\\Horalux\\..."), and the namespace takes the first open
    // store of that name in the profile's order.
    const std::string_view rest = std::string_view(path).substr(path.starts_with('\\') ? 1 : 0);
    // With no further backslash, find returns npos and the whole rest is the store name. For
    // example, "\Horalux\Entries" gives "Horalux".
    const std::string_view storeName = rest.substr(0, rest.find('\\'));
    // The walk stops at the first opened store with that name, compared without case. Any unopened
    // store met before it throws, since the namespace might have picked that store instead. When
    // no store matches and all are open, folder() reports the failure.
    for (const store::ListedStore& listed : m_nameSpace->listed()) {
        if (listed.store && base::equalsIgnoreCase(listed.store->displayName(), storeName)) {
            break;
        }
        if (!listed.store) {
            throw CommandError("cannot add to " + std::string(key) + " (" + path + "): " + listed.reason +
                               "; that store of the profile may be the one that holds the folder. " +
                               desktop::unopenedStoreAdvice(listed.path));
        }
    }
    return folder(key);
}

// For commands that read across the profile: the first store that could not be opened fails the
// command instead of giving results with its items missing.
void StoreSession::requireEveryStore(std::string_view what) const {
    for (const store::ListedStore& listed : m_nameSpace->listed()) {
        if (!listed.store) {
            throw CommandError(std::string(what) + ": " + listed.reason + "; its items would be missing. " +
                               desktop::unopenedStoreAdvice(listed.path));
        }
    }
}

void StoreSession::checkReference(std::string_view key, std::string_view what, std::string_view code,
                                  bool force) const {
    // Empty codes and --force skip the lookup, so an empty code is never checked against the list.
    if (code.empty() || force) {
        return;
    }
    // The code is found by a Find filter on the [Mileage] property compared with the quoted code;
    // no match means the code is not in the list.
    if (!folder(key)->Items()->Find("[Mileage] = " + base::filterQuoted(code))) {
        throw CommandError(std::string(what) + " \"" + std::string(code) + "\" is not in the list of " +
                           std::string(key) + " (add it first, or use --force to record it anyway)");
    }
}

// Only the YYYY-MM-DD form that parseIsoDate accepts is taken; anything else is a usage error with
// exit code 2.
base::DateTime parseCliDate(std::string_view text, std::string_view what) {
    if (const std::optional<base::DateTime> date = base::parseIsoDate(text)) {
        return *date;
    }
    throw CommandError(
        std::string(what) + ": \"" + std::string(text) + "\" is not a date of the form YYYY-MM-DD", 2);
}

// Matching is exact and case-sensitive: "yes" is true but "Yes" throws. The empty string and "-"
// count as false.
bool parseCliYesNo(std::string_view text, std::string_view what) {
    static const std::pair<const char*, bool> words[] = {{"billable", true}, {"yes", true}, {"1", true},
                                                         {"true", true},     {"", false},   {"-", false},
                                                         {"no", false},      {"0", false},  {"false", false}};
    for (const auto& [word, value] : words) {
        if (text == word) {
            return value;
        }
    }
    throw CommandError(std::string(what) + ": \"" + std::string(text) + "\" is not billable, yes, no, 1 or 0",
                       2);
}

// %.15g keeps up to 15 significant digits and drops trailing zeros: 1.5 prints "1.5", 2.0 prints
// "2" and 1e20 prints "1e+20", all well within 32 chars.
std::string plainNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

}  // namespace horalux::cli
