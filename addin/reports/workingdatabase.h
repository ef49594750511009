// The user's own working database: a private copy of the installation's "temp.mdb" in the user's cache
// folder, filled and read by one report run at a time, so runs never mix their rows and no other user
// can read them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace horalux::reports {

class WorkingDatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The working database of one run; the reservation lasts while any copy of `reservation` lives.
struct WorkingDatabase {
    std::filesystem::path file;
    std::shared_ptr<const void> reservation;
    std::string note;  // for the user: how the table was made when the installation's copy was of no use
};

// $XDG_CACHE_HOME/horalux (an absolute XDG_CACHE_HOME only), else ~/.cache/horalux.
std::filesystem::path userWorkingFolder();

enum class WhenBusy { Wait, Refuse };

// Takes the user's exclusive lock on the working database (waiting for another run of the same user, after
// calling `onWait` once, or refusing with a WorkingDatabaseError), and makes the database from the
// installation's copy in `appPath` when the user has none yet or has one of another schema version (or
// without a column of the list). An installation's copy that is itself out of date is not copied: the
// database is then made from the column list, and the note says so. Folder 0700, files 0600.
WorkingDatabase reserveWorkingDatabase(std::string_view appPath, WhenBusy whenBusy,
                                       const std::function<void()>& onWait = {});

}  // namespace horalux::reports
