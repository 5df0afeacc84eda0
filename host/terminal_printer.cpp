#include "host/terminal_printer.h"

#include "host/terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

bool names_device(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
}

// The device is opened without waiting, so that a named pipe nobody reads
// fails the job instead of holding kz for ever; the writes then wait.
bool write_device(const std::string& path, const std::string& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return false;
    }
    bool written = write_all(fd, bytes.data(), bytes.size());
    return close(fd) == 0 && written;
}

// Runs the command with the bytes on its standard input and its output
// thrown away; true when it took them all and ended with status 0.
bool run_command(const std::string& command, const std::string& bytes) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return false;
    }
    if (child == 0) {
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(pipe_fds[0], STDIN_FILENO);
        if (null_fd >= 0) {
            dup2(null_fd, STDOUT_FILENO);
            dup2(null_fd, STDERR_FILENO);
        }
        signal(SIGPIPE, SIG_DFL);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_fds[0]);
    // A command that stops reading early must not end kz with SIGPIPE.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    bool written = write_all(pipe_fds[1], bytes.data(), bytes.size());
    close(pipe_fds[1]);
    sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool TerminalPrinter::ready(uint16_t) { return !destination_.empty(); }

bool TerminalPrinter::job_done(std::string& bytes, uint16_t) {
    std::string job;
    job.swap(bytes);
    if (destination_.empty()) return false;
    if (job.empty()) return true;  // nothing to print: no job is sent
    if (names_device(destination_)) return write_device(destination_, job);
    return run_command(destination_, job);
}

}  // namespace host
