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

  private:
    int m_pid = -1;
    int m_out = -1;
    int m_err = -1;
};

// Starts the program and waits for it.
ProcessResult runProcess(const std::vector<std::string>& argv);

}  // namespace horalux::testsupport
