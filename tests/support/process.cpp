// Running programs from tests: posix_spawn with both output streams read through poll.
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace horalux::testsupport {

// Makes one pipe each for stdout and stderr. The parent keeps only the read ends, so end of file
// arrives once every holder of the write ends has closed them.
Process::Process(const std::vector<std::string>& argv) {
    int out[2];
    int err[2];
    // Close-on-exec: only the copies on 1 and 2 reach the program, so a server it leaves running (a
    // database server started in the background) does not hold the pipes open after it ends.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does no PATH search: argv[0] must be a path to the program. The child inherits
    // this process's environment.
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    m_out = out[0];
    m_err = err[0];
    // On failure both read ends are closed here, and m_pid is left unset before the exception
    // leaves.
    if (rc != 0) {
        ::close(m_out);
        ::close(m_err);
        throw std::system_error(rc, std::generic_category(), "posix_spawn " + argv[0]);
    }
    m_pid = pid;
}

// A child whose result was never asked for is still drained and reaped here, with its output
// thrown away.
Process::~Process() {
    if (m_pid > 0) {
        finish();
    }
}

void Process::signal(int number) const {
    if (m_pid > 0) {
        ::kill(m_pid, number);
    }
}

// Reads both pipes through poll until each reaches end of file or an error. Reading them one after
// the other could block forever while the child waits on the other, full pipe. Only then does it
// wait for the child.
ProcessResult Process::finish() {
    ProcessResult result;
    pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            // A read of zero bytes, or an error other than an interrupt, closes that pipe and
            // drops it from the poll set.
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    // A child ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ProcessResult runProcess(const std::vector<std::string>& argv) {
    Process process(argv);
    return process.finish();
}

}  // namespace horalux::testsupport
