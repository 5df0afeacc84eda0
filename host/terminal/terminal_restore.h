// The guard that gives the terminal back as it was on every way out: the
// normal end goes through the curses library; every signal whose default
// action ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE,
// SIGALRM, the real-time signals and the rest) and every crash (SIGSEGV,
// SIGABRT, SIGBUS, SIGFPE, SIGILL) sends a restore sequence prepared
// beforehand with write(2) and puts back the saved terminal modes, then dies
// of the same signal. A signal that kz was started with ignored stays ignored.
#pragma once
#include <cstddef>
#include <string>

namespace host {

// Saves the terminal modes of standard input; called before curses starts.
void save_terminal_modes();
// Keeps the bytes that bring the terminal's screen back (attributes off,
// cursor shown in its usual shape, keypad and alternate screen left).
void prepare_restore_sequence(const std::string& bytes);
// Takes the ending and crashing signals over from their defaults and from
// the curses library.
void install_signal_guard();
// Sends the restore sequence and puts back the saved modes; safe in a
// signal handler. Does nothing when called again.
void restore_terminal_now();
// The process group of a printer command that kz waits on (0: none): a
// signal that ends kz ends that group too, so that no printer command
// outlives kz waiting for a job that will never come.
void set_job_group(int group);
// After a normal restore: the guard has nothing more to do.
void disarm_signal_guard();
// Writes every byte to fd, waiting while the terminal takes no more (a
// terminal left set not to wait gives EAGAIN then) and going on after a
// signal; false on any other error. Safe in a signal handler.
bool write_all(int fd, const char* bytes, size_t length);

}  // namespace host
