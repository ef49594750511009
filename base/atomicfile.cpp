// Whole-file writes by a temporary file and a rename, flushed to disk before and after the rename.
#include "base/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace horalux::base {

namespace fs = std::filesystem;

namespace {

// The same bound the kernel puts on a chain of links; a loop of links ends here too.
constexpr int kMaxLinks = 40;

std::string reasonOf(int error) {
    return std::strerror(error);
}

// The failure errno names, taken before anything else can change errno.
[[noreturn]] void failWithErrno(const fs::path& path, const std::string& context = {}) {
    const int error = errno;
    throw FileWriteError(path, context + reasonOf(error), {error, std::generic_category()});
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Best effort: the rename is done and cannot be undone, so a folder that cannot be flushed is no failure
// of the write.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileWriteError::FileWriteError(const fs::path& path, const std::string& reason, std::error_code code)
    : std::runtime_error("cannot write " + path.string() + ": " + reason), m_code(code) {}

fs::path resolveWriteTarget(const fs::path& path) {
    fs::path current = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return current;  // a new file (or a dangling link's target); its folder is checked on create
            }
            failWithErrno(path);
        }
        if (S_ISLNK(info.st_mode)) {
            if (links == kMaxLinks) {
                throw FileWriteError(path, reasonOf(ELOOP), {ELOOP, std::generic_category()});
            }
            std::error_code ec;
            const fs::path next = fs::read_symlink(current, ec);
            if (ec) {
                throw FileWriteError(path, ec.message(), ec);
            }
            current = next.is_absolute() ? next : folderOf(current) / next;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            throw FileWriteError(path, "it is a folder; name a file in it",
                                 {EISDIR, std::generic_category()});
        }
        if (!S_ISREG(info.st_mode)) {
            throw FileWriteError(path, "it is not a regular file (a device, pipe or socket)",
                                 {EINVAL, std::generic_category()});
        }
        return current;
    }
}

mode_t userFileMode() {
    // umask can only be read by setting it; no thread of ours creates files between the two calls.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

AtomicFile::AtomicFile(const fs::path& target, std::optional<mode_t> mode) : m_requested(target) {
    m_target = resolveWriteTarget(target);
    if (mode) {
        m_mode = *mode;
    } else if (struct stat info{}; ::stat(m_target.c_str(), &info) == 0) {
        m_mode = info.st_mode & 07777;
    }
    const fs::path folder = folderOf(m_target);
    std::string temporary = (folder / ("." + m_target.filename().string() + ".XXXXXX")).string();
    m_fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        failWithErrno(target, "cannot create a file in " + folder.string() + ": ");
    }
    m_temporary = temporary;
}

AtomicFile::~AtomicFile() {
    if (!m_committed) {
        discard();
    }
}

void AtomicFile::discard() noexcept {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
    }
}

void AtomicFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            failWithErrno(m_requested);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void AtomicFile::commit() {
    // A writer that wrote by path may have replaced the file under the name (archive libraries write
    // their own temporary file and rename it): flush what the name holds now.
    const int fd = ::open(m_temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failWithErrno(m_requested);
    }
    const bool synced = ::fchmod(fd, m_mode) == 0 && ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    if (!synced) {
        errno = syncError;
        failWithErrno(m_requested);
    }
    // Linux releases the descriptor even when close reports an error, and a write error it could report
    // was already seen by fsync.
    ::close(m_fd);
    m_fd = -1;
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        failWithErrno(m_requested);
    }
    m_committed = true;
    syncFolder(folderOf(m_target));
}

void writeFileAtomically(const fs::path& target, std::string_view content, std::optional<mode_t> mode) {
    AtomicFile file(target, mode);
    file.write(content);
    file.commit();
}

void copyFileAtomically(const fs::path& from, const fs::path& to, std::optional<mode_t> mode) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        failWithErrno(to, "cannot read " + from.string() + ": ");
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    struct stat info {};
    if (::fstat(in, &info) != 0) {
        failWithErrno(to, "cannot read " + from.string() + ": ");
    }
    AtomicFile file(to, mode ? *mode : info.st_mode & 07777);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            failWithErrno(to, "cannot read " + from.string() + ": ");
        }
        if (n == 0) {
            break;
        }
        file.write(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    file.commit();
}

}  // namespace horalux::base
