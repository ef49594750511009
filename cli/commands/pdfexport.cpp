// PDF through LibreOffice in headless mode and opening files on the desktop. File names are the user's, so
// programs get them as single arguments of a fixed vector (and as absolute paths, never read as options).
#include "cli/commands/pdfexport.h"

#include "base/atomicfile.h"
#include "base/text.h"
#include "cli/command.h"

#include "platform/workbook/savetarget.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace horalux::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTempFolderPrefix = "horalux-pdf-";
constexpr const char* kTempFolderLock = "in-use";
// A folder of an earlier version, which held no lock, is taken for abandoned once it is this old.
constexpr auto kUnlockedFolderAge = std::chrono::hours(24);

// "horalux-pdf-XXXXXX", the X letters or digits (mkdtemp).
bool isTempFolderName(const std::string& name) {
    const std::string prefix = kTempFolderPrefix;
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Whether the folder's owner is gone: its lock file can be locked (the system drops a lock when its holder
// ends, however it ends), or an old folder has none.
bool abandoned(const fs::path& folder) {
    const int fd = ::open((folder / kTempFolderLock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const bool noLock = errno == ENOENT;
        std::error_code ec;
        const auto written = fs::last_write_time(folder, ec);
        return noLock && !ec && fs::file_time_type::clock::now() - written > kUnlockedFolderAge;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// The folders of conversions that were killed (their LibreOffice profile alone is tens of megabytes).
void removeAbandonedTempFolders(const fs::path& parent) {
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat info {};
        if (!isTempFolderName(it->path().filename().string()) || ::lstat(it->path().c_str(), &info) != 0 ||
            !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || !abandoned(it->path())) {
            continue;
        }
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

// A temporary folder removed with everything in it when the conversion is over; while it is in use, its
// lock file is held, so a run that finds it after this one was killed knows it may remove it.
class TempFolder {
  public:
    TempFolder() {
        const fs::path parent = fs::temp_directory_path();
        removeAbandonedTempFolders(parent);
        std::string pattern = (parent / (std::string(kTempFolderPrefix) + "XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder for LibreOffice: " +
                                     std::string(std::strerror(errno)));
        }
        m_path = pattern;
        m_lock = ::open((m_path / kTempFolderLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            removeFolder();
            throw std::runtime_error("cannot use a temporary folder for LibreOffice: " +
                                     std::string(std::strerror(error)));
        }
    }
    ~TempFolder() { removeFolder(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return m_path; }

  private:
    void removeFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
        if (m_lock >= 0) {
            ::close(m_lock);
            m_lock = -1;
        }
    }

    fs::path m_path;
    int m_lock = -1;
};

// A file URL for LibreOffice's -env:UserInstallation; bytes outside the unreserved set are escaped.
std::string fileUrl(const fs::path& path) {
    std::string url = "file://";
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::vector<char*> argumentVector(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

int waitFor(pid_t pid, const std::string& program) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("lost track of " + program + ": " + std::strerror(errno));
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program with its standard input from /dev/null and its output into `log` (or /dev/null), and
// returns its exit status; -1 when it did not end normally.
int runProgram(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv = argumentVector(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string output = log.empty() ? std::string("/dev/null") : log.string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + args.front() + ": " + std::strerror(spawned));
    }
    return waitFor(pid, args.front());
}

// The exit status a warden reports for a program it could not start.
constexpr int kWardenCannotStart = 127;

// In the forked warden: only calls that are safe after fork() in a process with threads. The warden leads a
// process group of its own, holding the program and whatever the program starts (LibreOffice's launcher
// starts the converter as a child of its own). When the caller ends, however it ends, the system tells
// the warden (PR_SET_PDEATHSIG), which ends the whole group; when the program ends, the warden passes
// its exit status on.
[[noreturn]] void runWarden(pid_t caller, char* const* argv, const char* output) {
    ::setpgid(0, 0);
    sigset_t watched;
    sigemptyset(&watched);
    sigaddset(&watched, SIGCHLD);
    sigaddset(&watched, SIGTERM);
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &watched, &previous);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != caller) {
        ::_exit(kWardenCannotStart);  // the caller is gone already
    }
    const pid_t program = ::fork();
    if (program < 0) {
        ::_exit(kWardenCannotStart);
    }
    if (program == 0) {
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::prctl(PR_SET_PDEATHSIG, 0);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
            ::dup2(out, STDERR_FILENO) < 0) {
            ::_exit(kWardenCannotStart);
        }
        ::execve(argv[0], argv, environ);
        ::_exit(kWardenCannotStart);
    }
    for (;;) {
        siginfo_t info{};
        if (::sigwaitinfo(&watched, &info) < 0) {
            continue;
        }
        if (info.si_signo == SIGTERM) {
            ::kill(0, SIGKILL);  // the group, the warden with it
        }
        int status = 0;
        const pid_t ended = ::waitpid(program, &status, WNOHANG);
        if (ended == program) {
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
    }
}

// runProgram for a program that must not outlive us: LibreOffice left running after its caller was killed
// holds its profile folder and a converter's worth of memory for nothing.
int runProgramEndingWithUs(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv = argumentVector(args);
    const std::string output = log.empty() ? std::string("/dev/null") : log.string();
    const pid_t caller = ::getpid();
    const pid_t warden = ::fork();
    if (warden < 0) {
        throw std::runtime_error("cannot start " + args.front() + ": " + std::strerror(errno));
    }
    if (warden == 0) {
        runWarden(caller, argv.data(), output.c_str());
    }
    const int status = waitFor(warden, args.front());
    if (status == kWardenCannotStart) {
        throw std::runtime_error("cannot start " + args.front());
    }
    return status > 128 ? -1 : status;
}

std::string lastLines(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

// One LibreOffice run; the workbooks' file names differ, as LibreOffice names each PDF after its workbook.
std::vector<fs::path> convertBatch(const fs::path& soffice, const std::vector<fs::path>& workbooks) {
    TempFolder temp;
    const fs::path outdir = temp.path() / "out";
    fs::create_directories(outdir);
    std::vector<std::string> args{soffice.string(),
                                  "-env:UserInstallation=" + fileUrl(temp.path() / "profile"),
                                  "--headless",
                                  "--norestore",
                                  "--nologo",
                                  "--convert-to",
                                  "pdf",
                                  "--outdir",
                                  outdir.string()};
    for (const fs::path& workbook : workbooks) {
        args.push_back(fs::absolute(workbook).string());
    }
    const fs::path log = temp.path() / "soffice.log";
    const int status = runProgramEndingWithUs(args, log);
    std::vector<fs::path> written;
    std::string missing;
    for (const fs::path& workbook : workbooks) {
        const fs::path made = outdir / pdfPathFor(workbook.filename());
        if (fs::exists(made)) {
            // Copied, not renamed: the temporary folder is often on another file system. The copy is
            // whole, in the target's folder, so a full disk leaves the old PDF as it was.
            const fs::path pdf = pdfPathFor(workbook);
            horalux::workbook::removeStaleSaveFiles(pdf.has_parent_path() ? pdf.parent_path()
                                                                          : fs::path("."));
            try {
                base::copyFileAtomically(made, pdf, base::userFileMode());
            } catch (const base::FileWriteError& e) {
                throw PdfWriteError(e.what());
            }
            written.push_back(pdf);
        } else {
            missing += (missing.empty() ? "" : ", ") + workbook.string();
        }
    }
    if (!missing.empty()) {
        std::ostringstream message;
        message << "LibreOffice wrote no PDF of " << missing << " (exit status " << status << ")";
        if (const std::string said = lastLines(log); !said.empty()) {
            message << ": " << said;
        }
        throw std::runtime_error(message.str());
    }
    return written;
}

}  // namespace

fs::path findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) {
            continue;
        }
        const fs::path candidate = fs::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) {
            return candidate;
        }
    }
    return {};
}

fs::path findLibreOffice() {
    fs::path found = findProgram("soffice");
    return found.empty() ? findProgram("libreoffice") : found;
}

fs::path pdfPathFor(const fs::path& workbook) {
    fs::path pdf = workbook;
    return pdf.replace_extension(".pdf");
}

std::vector<fs::path> convertToPdf(const std::vector<fs::path>& workbooks) {
    const fs::path soffice = findLibreOffice();
    if (soffice.empty()) {
        throw std::runtime_error(kLibreOfficeMissing);
    }
    // Workbooks of one file name go to separate runs.
    std::vector<std::vector<fs::path>> batches;
    std::map<fs::path, std::size_t> runsOfName;
    for (const fs::path& workbook : workbooks) {
        const std::size_t batch = runsOfName[workbook.filename()]++;
        if (batch == batches.size()) {
            batches.emplace_back();
        }
        batches[batch].push_back(workbook);
    }
    std::vector<fs::path> written;
    for (const auto& batch : batches) {
        for (fs::path& pdf : convertBatch(soffice, batch)) {
            written.push_back(std::move(pdf));
        }
    }
    return written;
}

void openWithDesktop(const fs::path& file) {
    const fs::path opener = findProgram("xdg-open");
    if (opener.empty()) {
        throw std::runtime_error("cannot open " + file.string() +
                                 ": xdg-open is not installed (`sudo apt install xdg-utils`)");
    }
    const int status = runProgram({opener.string(), fs::absolute(file).string()}, {});
    if (status != 0) {
        throw std::runtime_error("xdg-open could not open " + file.string() + " (exit status " +
                                 std::to_string(status) + ")");
    }
}

bool takePdfOutputName(std::string& output) {
    const fs::path path(output);
    if (!base::equalsIgnoreCase(path.extension().string(), ".pdf")) {
        return false;
    }
    output = fs::path(path).replace_extension(".xlsx").string();
    return true;
}

void deliverReport(const fs::path& workbook, bool pdf, bool open) {
    fs::path result = workbook;
    std::string failure;
    if (pdf) {
        try {
            result = convertToPdf({workbook}).front();
            std::cout << result.string() << '\n';
        } catch (const PdfWriteError& e) {
            // LibreOffice did its part; what failed is our copy, which left any old PDF as it was.
            throw CommandError(std::string(e.what()) + "; the workbook is in " + workbook.string());
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
    }
    if (open) {
        try {
            openWithDesktop(result);
        } catch (const std::runtime_error& e) {
            std::cerr << "horalux: warning: " << e.what() << '\n';
        }
    }
    if (!failure.empty()) {
        throw CommandError(failure + "; the workbook is in " + workbook.string(), kExitNoPdf);
    }
}

}  // namespace horalux::cli
