// Test fixture: runs a program (the horalux command, for instance) and collects its exit code and output.
#pragma once

#include <string>
#include <vector>

namespace horalux::testsupport {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program did not end normally
    std::string out;
    std::string err;
};

// A started program; finish() waits for it. The environment is the test process's own.
class Process {
  public:
    explicit Process(const std::vector<std::string>& argv);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ProcessResult finish();
    // Sends the signal to the program (SIGKILL: killed as a user or the system would kill it).
    void signal(int number) const;

  private:
    int m_pid = -1;
    int m_out = -1;
    int m_err = -1;
};

// Starts the program and waits for it.
ProcessResult runProcess(const std::vector<std::string>& argv);

#ifdef HORALUX_BINARY_DIR
// The horalux command of this build.
inline const std::string kHoraluxBinary = std::string(HORALUX_BINARY_DIR) + "/cli/horalux";

// Runs the horalux command of this build with `args` and waits for it.
inline ProcessResult runHoralux(std::vector<std::string> args) {
    args.insert(args.begin(), kHoraluxBinary);
    return runProcess(args);
}
#endif

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace horalux::testsupport
