/*
 * Sorts profile addresses into team stores by their URI prefix, then checks a team store's address
 * with libpq's own parser before anything connects, so that an address libpq cannot read, or one
 * that carries a password, fails early with a message that never quotes the address.
 */
#include "platform/store/teamstoreaddress.h"

#include "platform/store/storeerror.h"

#include <libpq-fe.h>

#include <memory>

namespace horalux::store {

bool isTeamStoreAddress(std::string_view text) {
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

void checkTeamStoreAddress(const std::string& address) {
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(address.c_str(), &error), &PQconninfoFree);
    if (!options) {
        // A null result with no message text is reported as out of memory; libpq's message ends in
        // newlines, which are stripped so the text can be embedded in one line.
        std::string why = error ? error : "out of memory";
        PQfreemem(error);
        while (!why.empty() && why.back() == '\n') {
            why.pop_back();
        }
        throw StoreError("the team store's address cannot be read: " + why);
    }
    // The parsed option array ends at the entry whose keyword is null; a password keyword with an
    // empty value is allowed through, as it reveals nothing.
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val && *option->val) {
            throw StoreError(
                "the team store's address holds a password; leave it out of the address and put it in "
                "~/.pgpass (or the libpq service file ~/.pg_service.conf, or PGPASSWORD for scripts)");
        }
    }
}

}  // namespace horalux::store
