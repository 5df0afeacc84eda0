// The printer of kz in the terminal: what kz copies to PRN or LPT1 to LPT3
// goes where KZ_PRINTER says, one job per copy.
//
// KZ_PRINTER names a device file (a character device such as /dev/usb/lp0,
// or a named pipe), which each job is written to, or else a command, which
// /bin/sh runs for each job with the job's bytes on its standard input
// ("lp", or "quillix | lp" to print through the printer filter). The
// command's output goes to /dev/null, so that it never writes over kz's
// screen. Unset or empty, there is no printer: DOS finds it not ready, and
// a copy to it is refused.
//
// A job is streamed: it starts with the first bytes written, each block goes
// on to the printer as kz writes it, and the job ends when kz closes the
// device. A job whose printer takes nothing for PRINTER_STALL_SECONDS (a
// command that never reads, a pipe nobody reads) fails, as one whose printer
// went away (a pipe whose reader quit) or whose command failed does; kz then
// says that the write failed. While a job waits, the terminal follows resizes
// and Esc or F5 stops the job, which fails the same way. A command that is
// stopped or left waiting is ended with its whole process group, and every
// command run is waited for, so none is left behind when kz ends.
#pragma once
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "machine/emulated/pc.h"

namespace host {

// How long a job may wait for its printer to take anything.
constexpr int PRINTER_STALL_SECONDS = 30;

// Called while a job waits for its printer, whenever the terminal may have
// something (a key, a resize): shows what it must and answers true when the
// user asked to stop the job.
using JobWatch = std::function<bool()>;

class TerminalPrinter : public emulated::PrinterSink {
public:
    // clock_speed: the wait is measured on a clock that runs that many times
    // as fast as the real one (a test's; 1 for kz).
    TerminalPrinter(std::string destination, JobWatch watch, uint32_t clock_speed = 1)
        : destination_(std::move(destination)), watch_(std::move(watch)), clock_speed_(clock_speed) {}
    ~TerminalPrinter() override;
    bool ready(uint16_t printer) override;
    bool take(const char* bytes, size_t count, uint16_t printer) override;
    bool job_done(uint16_t printer) override;

private:
    struct Job {
        int fd = -1;         // the device, or the command's standard input
        pid_t command = -1;  // the command's process (and its group)
        bool failed = false;
        bool queued = false;  // fd is a pipe whose unread bytes can be counted
    };
    // How one round of a job's wait ended: fd has the events asked for (or
    // an error), nothing yet, nothing taken since the stall time, the user
    // asked to stop.
    enum class Wait { Ready, Idle, Stalled, Stopped };

    bool start(Job& job);
    bool write_job(Job& job, const char* bytes, size_t count);
    bool drained(Job& job);
    bool command_succeeded(Job& job);
    // Waits at most slice_ms for fd (-1: for nothing but the terminal),
    // measuring the stall from since.
    Wait pause(int fd, short events, int64_t since, int slice_ms);
    void end_command(Job& job);
    // The job failed: its device or pipe is closed, its command ended.
    void abandon(Job& job);
    int64_t now_ms() const;  // on the test's clock

    std::string destination_;  // KZ_PRINTER's value
    JobWatch watch_;
    uint32_t clock_speed_;
    std::array<Job, emulated::PRINTER_COUNT> jobs_;
};

}  // namespace host
