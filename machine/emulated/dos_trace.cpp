// The trace of DOS calls: the calls begun and not yet ended, and where their
// lines go (the file that KZ_DOS_TRACE names, a test's sink).
//
// The lines are made in static buffers, never on the host stack: the
// program's stack position on the emulated PC is the host stack's depth, so
// a trace that took stack would change what the program sees of its stack.
#include "machine/emulated/dos_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace emulated {

bool detail::dos_tracing = false;

namespace {

constexpr size_t LINE_BYTES = 400;
// Calls inside calls are a program's handler that DOS runs during a call
// (a critical error, the terminate address): a few deep at most.
constexpr int NESTED_CALLS = 4;

struct OpenCall {
    uint8_t interrupt;
    uint16_t function;
    const char* service;
    size_t length;  // of the line so far
    char line[LINE_BYTES];
};

OpenCall open_calls[NESTED_CALLS];
int depth = 0;  // calls begun and not ended; beyond NESTED_CALLS they are not traced
int trace_file = -1;
DosTraceSink trace_sink;

void update_flag() { detail::dos_tracing = trace_file >= 0 || static_cast<bool>(trace_sink); }

void append(OpenCall& call, const char* format, va_list arguments) {
    if (call.length >= LINE_BYTES - 1) return;
    int n = std::vsnprintf(call.line + call.length, LINE_BYTES - call.length, format, arguments);
    if (n > 0) call.length = std::min(call.length + static_cast<size_t>(n), LINE_BYTES - 1);
}

void append_text(OpenCall& call, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    append(call, format, arguments);
    va_end(arguments);
}

void write_line(const char* line, size_t length) {
    if (trace_file < 0) return;
    static char out[LINE_BYTES + 1];
    std::memcpy(out, line, length);
    out[length] = '\n';
    // One write for the line, so that lines of processes that share the
    // file do not mix; a failed write is not retried.
    [[maybe_unused]] ssize_t n = write(trace_file, out, length + 1);
}

void send(const OpenCall& call) {
    write_line(call.line, call.length);
    if (trace_sink) trace_sink(DosCall{call.interrupt, call.function, call.service, call.line});
}

}  // namespace

void set_dos_trace_sink(DosTraceSink sink) {
    trace_sink = std::move(sink);
    depth = 0;
    update_flag();
}

void open_dos_trace_from_environment() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    const char* name = std::getenv(DOS_TRACE_VARIABLE);
    if (name == nullptr || name[0] == '\0') return;
    trace_file = std::strcmp(name, "-") == 0 ? STDERR_FILENO
                                            : open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (trace_file < 0) {
        std::fprintf(stderr, "%s: %s: %s; DOS calls are not traced\n", DOS_TRACE_VARIABLE, name, std::strerror(errno));
    }
    update_flag();
}

void dos_call_begin(uint8_t interrupt, uint16_t function, const char* service) {
    if (depth++ >= NESTED_CALLS) return;
    OpenCall& call = open_calls[depth - 1];
    call.interrupt = interrupt;
    call.function = function;
    call.service = service;
    call.length = 0;
    if (interrupt == 0x21) {
        append_text(call, function > 0xFF ? "21h/%04Xh %s" : "21h/%02Xh %s", function, service);
    } else {
        append_text(call, "%02Xh %s", interrupt, service);
    }
}

void dos_call_begin(uint8_t interrupt, uint16_t function, const char* service, const char* format, ...) {
    dos_call_begin(interrupt, function, service);
    if (depth > NESTED_CALLS) return;
    OpenCall& call = open_calls[depth - 1];
    append_text(call, " ");
    va_list arguments;
    va_start(arguments, format);
    append(call, format, arguments);
    va_end(arguments);
}

void dos_call_end(const char* format, ...) {
    if (depth == 0) return;
    if (depth-- > NESTED_CALLS) return;
    OpenCall& call = open_calls[depth];
    append_text(call, " -> ");
    va_list arguments;
    va_start(arguments, format);
    append(call, format, arguments);
    va_end(arguments);
    send(call);
}

void dos_calls_ended(const char* how) {
    while (depth > 0) dos_call_end("ended %s", how);
}

void dos_trace_program_load(const char* tail) {
    depth = 0;
    static char line[LINE_BYTES];
    int n = std::snprintf(line, sizeof line, "-- load %s (process %d)", trace_quoted(tail, '\0', 128),
                          static_cast<int>(getpid()));
    write_line(line, std::min(static_cast<size_t>(n), sizeof line - 1));
}

const char* trace_quoted(const char* text, char end, size_t limit) {
    static char buffers[2][4 * 128 + 8];
    static int next = 0;
    char* out = buffers[next];
    next = (next + 1) % 2;
    limit = std::min<size_t>(limit, 128);
    size_t length = 0;
    out[length++] = '"';
    size_t i = 0;
    for (; i < limit && text[i] != end; i++) {
        auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x20 || c >= 0x7F || c == '"') {
            length += static_cast<size_t>(std::snprintf(out + length, 5, "\\x%02X", c));
        } else {
            out[length++] = static_cast<char>(c);
        }
    }
    out[length++] = '"';
    if (i == limit && text[i] != end) {
        std::memcpy(out + length, "...", 3);
        length += 3;
    }
    out[length] = '\0';
    return out;
}

}  // namespace emulated
