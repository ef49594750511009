// PDF through LibreOffice in headless mode and opening files on the desktop. File names are the user's, so
// programs get them as single arguments of a fixed vector (and as absolute paths, never read as options).
#include "cli/commands/pdfexport.h"

#include "base/atomicfile.h"
#include "base/text.h"
#include "cli/command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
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

// A temporary folder removed with everything in it when the conversion is over.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "horalux-pdf-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder for LibreOffice: " +
                                     std::string(std::strerror(errno)));
        }
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return m_path; }

  private:
    fs::path m_path;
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

// Runs the program with its standard input from /dev/null and its output into `log` (or /dev/null), and
// returns its exit status; -1 when it did not end normally.
int runProgram(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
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
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("lost track of " + args.front() + ": " + std::strerror(errno));
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    const int status = runProgram(args, log);
    std::vector<fs::path> written;
    std::string missing;
    for (const fs::path& workbook : workbooks) {
        const fs::path made = outdir / pdfPathFor(workbook.filename());
        if (fs::exists(made)) {
            // Copied, not renamed: the temporary folder is often on another file system.
            base::copyFileAtomically(made, pdfPathFor(workbook), base::userFileMode());
            written.push_back(pdfPathFor(workbook));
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
