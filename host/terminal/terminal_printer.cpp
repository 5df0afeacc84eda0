#include "host/terminal/terminal_printer.h"

#include "host/terminal/terminal_restore.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

constexpr int64_t STALL_MS = PRINTER_STALL_SECONDS * 1000;
constexpr int WAIT_SLICE_MS = 250;        // a job's wait looks at the terminal at least this often
constexpr int EXIT_SLICE_MS = 20;         // and at a command that should be ending
constexpr int TERMINATE_GRACE_MS = 2000;  // a command stopped is killed outright after this

bool names_device(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
}

// A printer that went away (a pipe whose reader quit) answers EPIPE, never
// SIGPIPE: kz's signal guard would end kz with it.
ssize_t write_no_sigpipe(int fd, const char* bytes, size_t count) {
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    ssize_t written = write(fd, bytes, count);
    int error = errno;
    sigaction(SIGPIPE, &previous, nullptr);
    errno = error;
    return written;
}

bool set_non_blocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The device is opened without waiting, so that a named pipe nobody has
// open for reading fails the job at once. What was opened is a device too,
// or nothing is written: a file put under the name since it was looked at
// would be written over from its first byte.
int open_device(const std::string& path, bool* queued) {
    int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    bool device = fd >= 0 && fstat(fd, &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
    if (fd >= 0 && !device) {
        close(fd);
        fd = -1;
    }
    *queued = device && S_ISFIFO(info.st_mode);
    return fd;
}

// Runs the command in a process group of its own (so that a stop ends all
// of a pipeline) with fd_in as its standard input and its output thrown
// away.
pid_t run_command(const std::string& command, int fd_in) {
    pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(fd_in, STDIN_FILENO);
        if (null_fd >= 0) {
            dup2(null_fd, STDOUT_FILENO);
            dup2(null_fd, STDERR_FILENO);
        }
        signal(SIGPIPE, SIG_DFL);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child > 0) setpgid(child, child);  // either side may come first
    return child;
}

}  // namespace

TerminalPrinter::~TerminalPrinter() {
    for (Job& job : jobs_) {
        if (job.fd >= 0) close(job.fd);
        end_command(job);
    }
}

int64_t TerminalPrinter::now_ms() const {
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000) * clock_speed_;
}

TerminalPrinter::Wait TerminalPrinter::pause(int fd, short events, int64_t since, int slice_ms) {
    // The terminal is looked at in every wait, even one that finds the time
    // already up (a process kept from running meanwhile): the user's stop
    // comes first.
    int64_t left = STALL_MS - (now_ms() - since);
    int64_t real_left = left > 0 ? (left + clock_speed_ - 1) / clock_speed_ : 0;
    int timeout = real_left < slice_ms ? static_cast<int>(real_left) : slice_ms;
    pollfd fds[2] = {{fd, events, 0}, {STDIN_FILENO, POLLIN, 0}};
    int ready = poll(fds, 2, timeout);
    if (watch_ && watch_()) return Wait::Stopped;
    if (ready > 0 && fds[0].revents != 0) return Wait::Ready;
    return left <= 0 ? Wait::Stalled : Wait::Idle;
}

bool TerminalPrinter::start(Job& job) {
    if (names_device(destination_)) {
        job.fd = open_device(destination_, &job.queued);
        return job.fd >= 0;
    }
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
    job.command = run_command(destination_, pipe_fds[0]);
    close(pipe_fds[0]);
    job.fd = pipe_fds[1];
    job.queued = true;
    if (job.command > 0) set_job_group(job.command);
    return job.command > 0 && set_non_blocking(job.fd);
}

bool TerminalPrinter::write_job(Job& job, const char* bytes, size_t count) {
    int64_t since = now_ms();
    while (count > 0) {
        ssize_t written = write_no_sigpipe(job.fd, bytes, count);
        if (written > 0) {
            bytes += written;
            count -= static_cast<size_t>(written);
            since = now_ms();
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written >= 0 || errno != EAGAIN) return false;
        Wait wait = pause(job.fd, POLLOUT, since, WAIT_SLICE_MS);
        if (wait == Wait::Stalled || wait == Wait::Stopped) return false;
    }
    return true;
}

// Before a pipe is closed, what it still holds must be read: once the last
// reader is gone it would be lost unseen. A reader that takes some bytes
// keeps the job going; one that went away fails it.
bool TerminalPrinter::drained(Job& job) {
    if (!job.queued) return true;
    int64_t since = now_ms();
    int last = -1;
    for (;;) {
        int unread = 0;
        if (ioctl(job.fd, FIONREAD, &unread) != 0 || unread == 0) return true;
        if (unread < last) since = now_ms();
        last = unread;
        Wait wait = pause(job.fd, 0, since, WAIT_SLICE_MS);
        if (wait != Wait::Idle) return false;  // Ready: the pipe has no reader
    }
}

bool TerminalPrinter::command_succeeded(Job& job) {
    int64_t since = now_ms();
    for (;;) {
        int status = 0;
        pid_t ended = waitpid(job.command, &status, WNOHANG);
        if (ended == job.command) {
            job.command = -1;
            set_job_group(0);
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (ended < 0 && errno != EINTR) {
            job.command = -1;
            set_job_group(0);
            return false;
        }
        if (pause(-1, 0, since, EXIT_SLICE_MS) != Wait::Idle) {
            end_command(job);
            return false;
        }
    }
}

// The command's whole group is asked to end (and woken, were it stopped),
// then killed if it has not within the grace; it is waited for either way.
void TerminalPrinter::end_command(Job& job) {
    if (job.command <= 0) return;
    kill(-job.command, SIGTERM);
    kill(-job.command, SIGCONT);
    int status = 0;
    for (int waited = 0; waitpid(job.command, &status, WNOHANG) == 0; waited += EXIT_SLICE_MS) {
        if (waited >= TERMINATE_GRACE_MS) {
            kill(-job.command, SIGKILL);
            while (waitpid(job.command, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        poll(nullptr, 0, EXIT_SLICE_MS);
    }
    job.command = -1;
    set_job_group(0);
}

void TerminalPrinter::abandon(Job& job) {
    job.failed = true;
    if (job.fd >= 0) close(job.fd);
    job.fd = -1;
    end_command(job);
}

bool TerminalPrinter::ready(uint16_t) { return !destination_.empty(); }

bool TerminalPrinter::take(const char* bytes, size_t count, uint16_t printer) {
    Job& job = jobs_[printer];
    if (job.failed || destination_.empty()) {
        job.failed = true;
        return false;
    }
    if ((job.fd < 0 && !start(job)) || !write_job(job, bytes, count)) {
        abandon(job);
        return false;
    }
    return true;
}

// A job that never got a byte sends nothing: no command is run for it.
bool TerminalPrinter::job_done(uint16_t printer) {
    Job& job = jobs_[printer];
    bool done = !job.failed;
    if (job.fd >= 0) {
        done = drained(job) && done;
        done = close(job.fd) == 0 && done;
        job.fd = -1;
    }
    if (job.command > 0) {
        if (done)
            done = command_succeeded(job);
        else
            end_command(job);
    }
    job = Job{};
    return done;
}

}  // namespace host
