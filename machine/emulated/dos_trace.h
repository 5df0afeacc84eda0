// The trace of DOS calls on the emulated PC: what a program asked DOS, one
// line for each call, with what DOS answered.
//
// Off unless the environment variable KZ_DOS_TRACE names a file when the
// first PC is made ("-" for standard error), or a test sets a sink. Lines
// are appended to the file with one write each, so that the processes of
// several sessions can share one file; each program's load is marked by a
// line of its own that begins with "--". Off, a call costs one test of a flag.
//
// A line is the call's interrupt and function, the service's name, what it
// was asked, "->" and its result, each field apart by one blank:
//
//     21h/0Fh open C:REPORT.TXT -> 00h size=1234
//     21h/27h random_block_read C:REPORT.TXT record=0 size=1 count=4096 -> 01h count=1234
//     21h/11h search_first ????????.??? -> 00h LETTER.TXT
//     21h/4Ch terminate status=00h -> ended terminated
//
// Numbers that DOS gives in hex (functions, results, attributes, vectors)
// are hex with "h"; counts, sizes and record numbers are decimal. A name in
// a control block is written DRIVE:NAME.EXT as DOS would print it (no drive
// for the default drive), each byte that is no printable ASCII, a blank
// inside the name and "\" as \xNN. A text from memory (a path, a message)
// stands in quotes, its bytes that are no printable ASCII and its quotes as
// \xNN. A call during which the program ended (its terminate, a Ctrl-Break,
// a critical error answered Abort, a crash) ends "-> ended HOW", HOW being
// terminated, break, aborted, resident or crashed. A service that the real
// PC carries out with another function is traced under that one: an open
// file's state under 11h (its directory entry), a folder's identity and
// whether two names are one file under 60h (the true name).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace emulated {

// The environment variable that names the trace's file.
constexpr const char DOS_TRACE_VARIABLE[] = "KZ_DOS_TRACE";

// One call as the trace tells it.
struct DosCall {
    uint8_t interrupt;    // 21h, or 20h and 27h for the ways out of those names
    uint16_t function;    // AH (AX for the four-digit 714Eh); 0 for interrupts 20h and 27h
    const char* service;  // the service's name: "open", "random_block_write", ...
    const char* line;     // the whole line, without its newline
};

// Receives every call once it has its result (an empty sink: none).
using DosTraceSink = std::function<void(const DosCall&)>;

// Sends the calls from now on to the sink as well as to the file (if
// KZ_DOS_TRACE named one); an empty sink ends that.
void set_dos_trace_sink(DosTraceSink sink);

// Opens the file that KZ_DOS_TRACE names, once in a process; a file that
// cannot be opened is named on standard error and the trace stays off.
void open_dos_trace_from_environment();

namespace detail {
extern bool dos_tracing;
}

// Whether calls are traced: the one test that a call makes while it is off.
inline bool dos_tracing() { return detail::dos_tracing; }

// The services' side. A call begins with its arguments and ends with its
// result; calls inside a call (a program's handler that DOS runs) nest.
// printf formats; nothing is sent until the call ends.
[[gnu::format(printf, 4, 5)]] void dos_call_begin(uint8_t interrupt, uint16_t function, const char* service,
                                                  const char* format, ...);
void dos_call_begin(uint8_t interrupt, uint16_t function, const char* service);  // a call asked nothing
[[gnu::format(printf, 1, 2)]] void dos_call_end(const char* format, ...);
// The program ends inside the calls begun: each ends "-> ended HOW".
void dos_calls_ended(const char* how);
// A program is loaded: the file gets a line "-- load TAIL (process N)".
void dos_trace_program_load(const char* tail);
// A text of memory for a line, up to the byte end or limit bytes (at most
// 128), in quotes, each byte that is no printable ASCII (and ") as
// \xNN, "..." after the quotes where it was cut. It is kept in one of two
// static buffers, so that a line may hold two.
const char* trace_quoted(const char* text, char end, size_t limit);

}  // namespace emulated
