/*
 * A private PostgreSQL server for tests. The constructor finds the server programs, makes a fresh
 * temporary folder, runs initdb in it and starts the server with its socket in that folder. The
 * destructor stops the server and removes the folder. Every server program goes through
 * runServerProgram, which runs it via runuser as `postgres` when this process is root and throws
 * when it exits non-zero. When the programs are missing, or when running as root with no postgres
 * account, the constructor returns early with available() false and whyUnavailable() set.
 */
#include "tests/support/pgcluster.h"

#include "tests/support/process.h"

#include <pwd.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>

namespace horalux::testsupport {

namespace fs = std::filesystem;

namespace {

// The newest installed server's programs (Debian keeps each major version in its own folder).
fs::path serverPrograms() {
    // The greatest bin path by path comparison wins. If the directory cannot be read, the error is
    // taken into `error` and the result stays empty.
    fs::path best;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && (best.empty() || bin > best)) {
            best = bin;
        }
    }
    return best;
}

}  // namespace

PgCluster::PgCluster() {
    m_bin = serverPrograms();
    if (m_bin.empty()) {
        m_why = "PostgreSQL's server programs are not installed (scripts/install-deps installs them)";
        return;
    }
    // mkdtemp fills in the XXXXXX inside the string's own buffer, so `folder` holds the created
    // name afterwards.
    std::string folder = (fs::temp_directory_path() / "horalux-pg-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + folder);
    }
    m_folder = folder;
    // The server runs as `postgres` under root, so that account must own the folder to create the
    // data folder and the socket.
    if (::geteuid() == 0) {
        const passwd* account = ::getpwnam("postgres");
        if (!account) {
            m_why = "running as root, and there is no postgres account to run the server as";
            return;
        }
        if (::chown(m_folder.c_str(), account->pw_uid, account->pw_gid) != 0) {
            throw std::system_error(errno, std::generic_category(), "chown " + m_folder.string());
        }
    }
    // Sets up a superuser named postgres with trust authentication, so tests need no password.
    // --no-sync skips flushing the new files to disk.
    runServerProgram("initdb", {"-D", (m_folder / "data").string(), "-U", "postgres", "-A", "trust", "-E",
                                "UTF8", "--locale=C.UTF-8", "--no-sync"});
    // Set only once initdb has succeeded. A failing start() still throws out of the constructor.
    m_available = true;
    start();
}

// Errors from pg_ctl are swallowed, because a destructor must not throw.
PgCluster::~PgCluster() {
    try {
        if (m_running) {
            runServerProgram("pg_ctl", {"-D", (m_folder / "data").string(), "-m", "immediate", "stop"});
        }
    } catch (const std::exception&) {
        // The folder goes anyway; a server left behind loses its files and stops by itself.
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
}

// A host parameter that is a folder path makes libpq use the Unix socket in that folder, with no
// TCP.
std::string PgCluster::address(std::string_view database, std::string_view role) const {
    return "postgresql:///" + std::string(database) + "?host=" + m_folder.string() +
           "&user=" + std::string(role);
}

// Clearing m_running keeps the destructor from stopping the server a second time. The server runs
// again only when start() is called.
void PgCluster::stopImmediately() {
    runServerProgram("pg_ctl", {"-D", (m_folder / "data").string(), "-m", "immediate", "stop"});
    m_running = false;
}

// -w waits, here for at most 60 seconds, until the server accepts connections, so callers can
// connect as soon as this returns.
void PgCluster::start() {
    // No TCP at all, the socket in the private folder; durability against a crash of the server (not of
    // the machine) needs no fsync, which would only slow the tests.
    runServerProgram(
        "pg_ctl", {"-D", (m_folder / "data").string(), "-l", (m_folder / "server.log").string(), "-w", "-t",
                   "60", "-o", "-c listen_addresses='' -k " + m_folder.string() + " -c fsync=off", "start"});
    m_running = true;
}

// Under root the program runs through runuser as postgres. On a non-zero exit the exception
// carries stderr, then stdout.
void PgCluster::runServerProgram(const std::string& program,
                                 const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv;
    if (::geteuid() == 0) {
        argv = {"/usr/sbin/runuser", "-u", "postgres", "--"};
    }
    argv.push_back((m_bin / program).string());
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProcessResult result = runProcess(argv);
    if (result.exitCode != 0) {
        throw std::runtime_error(program + " failed (" + std::to_string(result.exitCode) +
                                 "): " + result.err + result.out);
    }
}

}  // namespace horalux::testsupport
