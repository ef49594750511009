// The per-user working database and its lock. The lock is an flock on a file beside the database: the
// system drops it when the holder ends, however it ends, so a killed run never blocks the next one.
#include "addin/reports/workingdatabase.h"

#include "addin/host/database.h"
#include "addin/reports/installscripts.h"
#include "addin/reports/workingtable.h"
#include "base/atomicfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horalux::reports {

namespace {

// The lock lives in a separate file, so rewriting temp.mdb with a fresh copy leaves the locked
// file unchanged.
constexpr const char* kDatabaseName = "temp.mdb";
constexpr const char* kLockName = "temp.mdb.lock";

// Callers pass errno as the error code, and strerror turns it into the text after the colon.
[[noreturn]] void fail(const std::string& what, int error) {
    throw WorkingDatabaseError(what + ": " + std::strerror(error));
}

// Owns the lock descriptor. It is held through a shared_ptr<const void>, so holders need not know
// its type, and the lock is dropped when the last copy goes.
class FileLock {
  public:
    explicit FileLock(int fd) : m_fd(fd) {}
    ~FileLock() { ::close(m_fd); }  // closing the last descriptor drops the flock
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int m_fd;
};

// The folder exists, is a folder of this user's, and nobody else may enter it.
void makePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // Errors here are ignored; if the parent cannot be made, mkdir below fails and reports it.
    std::filesystem::create_directories(folder.parent_path(), ec);
    // EEXIST is tolerated, so an existing entry goes on to the ownership and type checks.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        fail("cannot create the working folder " + folder.string(), errno);
    }
    struct stat info {};
    // lstat is used rather than stat, so a symbolic link in the folder's place is seen as a link
    // and refused rather than followed.
    if (::lstat(folder.c_str(), &info) != 0) {
        fail("cannot use the working folder " + folder.string(), errno);
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        throw WorkingDatabaseError("the working folder " + folder.string() +
                                   " is not a folder of yours; remove it or set XDG_CACHE_HOME");
    }
    // The comparison covers the setuid, setgid and sticky bits as well, and chmod runs only when
    // the mode differs.
    if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        fail("cannot make the working folder " + folder.string() + " private", errno);
    }
}

std::shared_ptr<const void> lockWorkingFolder(const std::filesystem::path& folder, WhenBusy whenBusy,
                                              const std::function<void()>& onWait) {
    const std::filesystem::path lockFile = folder / kLockName;
    // O_NOFOLLOW refuses a link at the lock file's name. O_CLOEXEC keeps programs this process
    // starts from inheriting the descriptor and with it the lock.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        fail("cannot open the lock file " + lockFile.string(), errno);
    }
    // The descriptor is wrapped before locking, so every throw below closes it.
    auto lock = std::make_shared<const FileLock>(fd);
    // The lock is first tried without waiting, so Refuse can answer at once.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return lock;
    }
    if (errno != EWOULDBLOCK) {
        fail("cannot lock " + lockFile.string(), errno);
    }
    if (whenBusy == WhenBusy::Refuse) {
        throw WorkingDatabaseError("another report run of yours is using the working table in " +
                                   folder.string() + "; try again when it has finished");
    }
    // onWait is called once, and only when another holder exists, just before the blocking wait.
    if (onWait) {
        onWait();
    }
    // The blocking flock is retried after EINTR, so a signal does not end the wait.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            fail("cannot lock " + lockFile.string(), errno);
        }
    }
    return lock;
}

// Makes the user's copy: the installation's when it is current, else one from the column list. Either way
// written whole, so a run that is killed meanwhile leaves the old file or none, never half a database.
std::string makeWorkingCopy(const std::filesystem::path& installed, const std::filesystem::path& target) {
    try {
        // Only this path returns an empty note. Building from the column list returns the version
        // note.
        if (isCurrentWorkingDatabase(installed)) {
            base::copyFileAtomically(installed, target, 0600);
            return {};
        }
        struct stat info {};
        // The installation's file must at least exist; a missing one ends the run instead of
        // quietly building the table from the list.
        if (::stat(installed.c_str(), &info) != 0) {
            fail("the working table cannot be made from " + installed.string(), errno);
        }
        writeWorkingDatabase(target, 0600);
    } catch (const base::FileWriteError& e) {
        throw WorkingDatabaseError("the working table cannot be made from " + installed.string() + ": " +
                                   e.what());
    } catch (const host::DatabaseError& e) {
        throw WorkingDatabaseError("the working table cannot be made: " + std::string(e.what()));
    }
    return "the working table " + installed.string() +
           " is not of this program's version; yours was made from the program's own column list (run `horalux "
           "setup` to bring the installation up to date)";
}

// A file is accepted only when it is regular, owned by the effective user and at mode 0600, which
// is set when it differs.
void makePrivateFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        fail("cannot use " + file.string(), errno);
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        throw WorkingDatabaseError("the working database " + file.string() +
                                   " is not a file of yours; remove it");
    }
    if ((info.st_mode & 07777) != 0600 && ::chmod(file.c_str(), 0600) != 0) {
        fail("cannot make " + file.string() + " private", errno);
    }
}

}  // namespace

std::filesystem::path userWorkingFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored and the folder falls back to HOME.
    if (cache != nullptr && *cache == '/') {
        return std::filesystem::path(cache) / "horalux";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        throw WorkingDatabaseError("no folder for the working table: neither XDG_CACHE_HOME nor HOME is set");
    }
    return std::filesystem::path(home) / ".cache" / "horalux";
}

WorkingDatabase reserveWorkingDatabase(std::string_view appPath, WhenBusy whenBusy,
                                       const std::function<void()>& onWait) {
    const std::filesystem::path folder = userWorkingFolder();
    // The folder is made private before the lock file is opened inside it.
    makePrivateFolder(folder);
    WorkingDatabase working;
    // The lock is taken before the database file is inspected or rewritten, so two runs of one
    // user never rebuild it at the same time.
    working.reservation = lockWorkingFolder(folder, whenBusy, onWait);
    working.file = folder / kDatabaseName;
    struct stat info {};
    // Only a missing file (ENOENT) leads to a new copy; any other lstat error ends the run.
    if (::lstat(working.file.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            fail("cannot use " + working.file.string(), errno);
        }
        working.note = makeWorkingCopy(tempDatabasePath(appPath), working.file);
    } else {
        makePrivateFile(working.file);  // never a link or another user's file, before it is even read
        // An existing file of another schema version is replaced by a fresh copy.
        if (!isCurrentWorkingDatabase(working.file)) {
            working.note = makeWorkingCopy(tempDatabasePath(appPath), working.file);
        }
    }
    // Checked again because a new copy may have just been written in place of the file.
    makePrivateFile(working.file);
    return working;
}

}  // namespace horalux::reports
