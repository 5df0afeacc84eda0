#include "host/terminal/terminal_restore.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/emulated/file_services.h"

namespace host {

namespace {

constexpr size_t RESTORE_BYTES = 512;

// Kept in plain static storage: the handler may run at any moment, and may
// touch nothing that could be half-changed.
termios saved_modes;
volatile sig_atomic_t modes_saved = 0;
char restore_sequence[RESTORE_BYTES];
size_t restore_length = 0;
volatile sig_atomic_t armed = 0;
volatile sig_atomic_t job_group = 0;

void end_job_group() {
    if (job_group > 0) kill(-job_group, SIGTERM);
}

// Every signal whose default action ends the process (the crashes aside),
// and the real-time signals, which end it too.
constexpr int ENDING_SIGNALS[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1,   SIGUSR2, SIGPIPE,
                                  SIGALRM, SIGTRAP, SIGSYS,  SIGVTALRM, SIGPROF,   SIGXCPU, SIGXFSZ,
                                  SIGIO,   SIGPWR,  SIGSTKFLT};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

const char* crash_name(int signal_number) {
    switch (signal_number) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    default:
        return "SIGILL";
    }
}

void on_crash(int signal_number) {
    restore_terminal_now();
    end_job_group();
    const char* text = "kz: stopped by a fatal signal: ";
    write_all(STDERR_FILENO, text, std::strlen(text));
    const char* name = crash_name(signal_number);
    write_all(STDERR_FILENO, name, std::strlen(name));
    write_all(STDERR_FILENO, "\n", 1);
    raise(signal_number);  // SA_RESETHAND has put the default back
}

void on_ending(int signal_number) {
    restore_terminal_now();
    end_job_group();
    emulated::remove_unfinished_files();
    raise(signal_number);
}

// A signal that kz was started with ignored (as nohup does) stays ignored.
void take_over(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    if (sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
    action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

void save_terminal_modes() {
    if (tcgetattr(STDIN_FILENO, &saved_modes) == 0) modes_saved = 1;
}

void prepare_restore_sequence(const std::string& bytes) {
    restore_length = bytes.size() < RESTORE_BYTES ? bytes.size() : RESTORE_BYTES;
    std::memcpy(restore_sequence, bytes.data(), restore_length);
    armed = 1;
}

void install_signal_guard() {
    for (int s : ENDING_SIGNALS) take_over(s, on_ending);
    for (int s = SIGRTMIN; s <= SIGRTMAX; s++) take_over(s, on_ending);
    for (int s : CRASH_SIGNALS) take_over(s, on_crash);
}

void restore_terminal_now() {
    if (!armed) return;
    armed = 0;
    write_all(STDOUT_FILENO, restore_sequence, restore_length);
    if (modes_saved) tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_modes);
}

void set_job_group(int group) { job_group = group; }

void disarm_signal_guard() { armed = 0; }

bool write_all(int fd, const char* bytes, size_t length) {
    int saved_errno = errno;
    bool written = true;
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n > 0) {
            bytes += n;
            length -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{fd, POLLOUT, 0};
            if (poll(&out, 1, -1) >= 0 || errno == EINTR) continue;
        }
        written = false;
        break;
    }
    errno = saved_errno;
    return written;
}

}  // namespace host
