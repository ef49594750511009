// Test fixtures: a temporary folder removed with everything in it, and environment variables set for
// the lifetime of a test.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace horalux::testsupport {

// A fresh folder below $TMPDIR (or /tmp), deleted on destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return m_path / relative; }

    // Writes `content` to a file below the folder (creating its parent folders) and returns its path.
    std::filesystem::path writeFile(const std::filesystem::path& relative, const std::string& content) const;

  private:
    std::filesystem::path m_path;
};

std::string readFile(const std::filesystem::path& file);

// Sets (or with nullopt unsets) one environment variable; the previous state comes back on destruction.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

}  // namespace horalux::testsupport
