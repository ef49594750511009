// The address of a team store as the profile lists it: a PostgreSQL connection URI. Passwords never go
// into it (the profile is a plain settings file, shown in lists and notes): the libpq password file, the
// service file or the PGPASSWORD environment variable hold them.
#pragma once

#include <string>
#include <string_view>

namespace horalux::store {

// True for "postgresql://..." and "postgres://..." (the URI forms libpq knows); a file store otherwise.
bool isTeamStoreAddress(std::string_view text);

// Fails (StoreError) when libpq cannot read the address or it carries a password. The message never
// repeats the address, which would show the password.
void checkTeamStoreAddress(const std::string& address);

}  // namespace horalux::store
