// Test fixture: a private PostgreSQL server in a fresh folder, reached through a Unix socket in that
// folder only (no TCP port, so tests running side by side never meet). As root the server runs as the
// `postgres` account, since PostgreSQL refuses to run as root. Local connections are trusted: tests
// connect as any role by naming it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::testsupport {

class PgCluster {
  public:
    // Creates and starts the server; available() is false (and whyUnavailable() says why) where
    // PostgreSQL's server programs are not installed.
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool available() const { return m_available; }
    const std::string& whyUnavailable() const { return m_why; }

    // A libpq URI for `database` as `role` (the superuser "postgres" by default), without a password.
    std::string address(std::string_view database = "postgres", std::string_view role = "postgres") const;

    // Stops the server at once, as a crash would (no checkpoint), and starts it again.
    void stopImmediately();
    void start();

  private:
    // Runs one of the server's programs (as `postgres` when this process is root); throws on failure.
    void runServerProgram(const std::string& program, const std::vector<std::string>& arguments) const;

    std::filesystem::path m_folder;
    std::filesystem::path m_bin;
    bool m_available = false;
    bool m_running = false;
    std::string m_why;
};

}  // namespace horalux::testsupport
