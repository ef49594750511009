// The per-user working database and its lock. The lock is an flock on a file beside the database: the
// system drops it when the holder ends, however it ends, so a killed run never blocks the next one.
#include "addin/reports/workingdatabase.h"

#include "addin/reports/workingtable.h"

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

constexpr const char* kDatabaseName = "temp.mdb";
constexpr const char* kLockName = "temp.mdb.lock";

[[noreturn]] void fail(const std::string& what, int error) {
    throw WorkingDatabaseError(what + ": " + std::strerror(error));
}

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
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        fail("cannot create the working folder " + folder.string(), errno);
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        fail("cannot use the working folder " + folder.string(), errno);
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        throw WorkingDatabaseError("the working folder " + folder.string() +
                                   " is not a folder of yours; remove it or set XDG_CACHE_HOME");
    }
    if ((info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        fail("cannot make the working folder " + folder.string() + " private", errno);
    }
}

std::shared_ptr<const void> lockWorkingFolder(const std::filesystem::path& folder, WhenBusy whenBusy,
                                              const std::function<void()>& onWait) {
    const std::filesystem::path lockFile = folder / kLockName;
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        fail("cannot open the lock file " + lockFile.string(), errno);
    }
    auto lock = std::make_shared<const FileLock>(fd);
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
    if (onWait) {
        onWait();
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            fail("cannot lock " + lockFile.string(), errno);
        }
    }
    return lock;
}

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw WorkingDatabaseError(std::strerror(errno));
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Copies the installation's schema copy under a temporary name, then renames it into place, so a run that
// is killed while copying leaves no half database behind. mkstemp makes the file 0600.
void copySchemaCopy(const std::filesystem::path& source, const std::filesystem::path& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        fail("the working table cannot be made from " + source.string(), errno);
    }
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    int out = ::mkstemp(temp.data());
    if (out < 0) {
        const int error = errno;
        ::close(in);
        fail("cannot create a file in " + target.parent_path().string(), error);
    }
    try {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                fail("cannot read " + source.string(), errno);
            }
            if (got == 0) {
                break;
            }
            writeAll(out, buffer, static_cast<std::size_t>(got));
        }
        if (::fsync(out) != 0) {
            fail("cannot write " + temp, errno);
        }
        const int written = out;
        out = -1;
        if (::close(written) != 0) {
            fail("cannot write " + temp, errno);
        }
    } catch (const std::exception& e) {
        ::close(in);
        if (out >= 0) {
            ::close(out);
        }
        ::unlink(temp.c_str());
        throw WorkingDatabaseError("cannot copy " + source.string() + " to " + target.string() + ": " +
                                   e.what());
    }
    ::close(in);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        fail("cannot create " + target.string(), error);
    }
}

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
    makePrivateFolder(folder);
    WorkingDatabase working;
    working.reservation = lockWorkingFolder(folder, whenBusy, onWait);
    working.file = folder / kDatabaseName;
    struct stat info {};
    if (::lstat(working.file.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            fail("cannot use " + working.file.string(), errno);
        }
        copySchemaCopy(tempDatabasePath(appPath), working.file);
    }
    makePrivateFile(working.file);
    return working;
}

}  // namespace horalux::reports
