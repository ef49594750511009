// Files written whole: a reader, or a crash at any moment, sees either the old file or the new one, never
// a mixture, and a failed write leaves the old file as it was.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace horalux::base {

// "cannot write PATH: REASON", with the system's reason; code() is the errno behind it where there is one.
class FileWriteError : public std::runtime_error {
  public:
    FileWriteError(const std::filesystem::path& path, const std::string& reason, std::error_code code = {});
    std::error_code code() const { return m_code; }

  private:
    std::error_code m_code;
};

// Where a write to `path` really lands: `path` itself, or for a symbolic link (a dotfile linked into a
// repository, say) the file the link resolves to, so the link stays a link. Throws FileWriteError when
// that is something other than a regular file (a folder, a device such as /dev/null, a pipe or socket):
// renaming a new file over it would replace it rather than write into it.
std::filesystem::path resolveWriteTarget(const std::filesystem::path& path);

// A new file the user's umask allows others to read, as an editor would make it (0666 less the umask).
mode_t userFileMode();

// One whole-file write. The content goes to a temporary file beside the target (".NAME.XXXXXX", made
// owner-only by mkstemp); commit() flushes it to disk, gives it its mode, renames it over the target and
// flushes the folder. Without commit() (a failure, an exception on the way) the temporary file goes and
// the target is untouched.
class AtomicFile {
  public:
    // `mode` is the new file's permission bits; without one, an existing target keeps its own and a new
    // file is owner-only. Throws FileWriteError.
    explicit AtomicFile(const std::filesystem::path& target, std::optional<mode_t> mode = std::nullopt);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The resolved target, and the temporary file a writer that needs a path (an archive library) may
    // write in place of write().
    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& temporaryPath() const { return m_temporary; }

    void write(std::string_view bytes);  // throws FileWriteError
    void commit();                       // throws FileWriteError; the target is then unchanged

  private:
    void discard() noexcept;

    std::filesystem::path m_requested;
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    mode_t m_mode = 0600;
    int m_fd = -1;
    bool m_committed = false;
};

// The whole of `content` as the file `target`, by AtomicFile. Throws FileWriteError.
void writeFileAtomically(const std::filesystem::path& target, std::string_view content,
                         std::optional<mode_t> mode = std::nullopt);

// A copy of the file `from` as `to`, by AtomicFile, with `mode` or else the source's permission bits: a
// process that has the old `to` open (a loaded library) keeps reading the old file. Throws FileWriteError.
void copyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::optional<mode_t> mode = std::nullopt);

}  // namespace horalux::base
