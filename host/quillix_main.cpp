// quillix on Linux: the printer filter as a pipeline.
//
//     quillix [identifiers] < text > printer-bytes
//
// The installer runs on an emulated PC in this process with the arguments as
// its command tail (one blank before each), its console going to standard
// error. Then every byte of standard input is printed on printer 0 through
// interrupt 17h, and what reaches the printer goes to standard output, in
// large blocks. At the end of the input a command still being collected is
// printed as typed: the resident filter would hold it until more characters
// came, which never happens once the stream has ended.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/command_replay.h"
#include "host/images.h"
#include "machine/emulated/pc.h"
#include "quillix/filter.h"

namespace {

constexpr size_t BLOCK_BYTES = 1 << 18;
constexpr uint16_t PRINTER = 0;

std::string command_tail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; i++) {
        tail += ' ';
        tail += argv[i];
    }
    return tail;
}

bool write_all(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Sends what reached the printer to standard output and empties it.
bool drain(std::string& printed) {
    bool written = write_all(STDOUT_FILENO, printed.data(), printed.size());
    printed.clear();
    return written;
}

// Prints the bytes on printer 0, one request each. When the vector leads
// straight to the filter this process installed, the filter takes them as
// runs and its commands are replayed, which prints the same bytes faster.
void print(emulated::EmulatedPc& pc, host::CommandReplay& replay, const uint8_t* bytes, size_t count) {
    const emulated::PrinterEntry* top = pc.printer_entry_at(pc.vector(machine::PRINTER_INTERRUPT));
    bool ours = top != nullptr && top->handler == quillix::filter_request &&
                top->data_segment == pc.state().frame.data_segment;
    if (!ours) {
        for (size_t i = 0; i < count; i++) {
            emulated::printer_interrupt(pc, machine::PRINT_CHARACTER, bytes[i], PRINTER);
        }
        return;
    }
    replay.print(pc, bytes, count, PRINTER);
}

// Prints standard input on the printer; false when a read or write fails.
bool filter_stream(emulated::EmulatedPc& pc) {
    std::string& printed = pc.printer_output(PRINTER);
    printed.reserve(2 * BLOCK_BYTES);
    std::vector<uint8_t> input(BLOCK_BYTES);
    host::CommandReplay replay;
    for (;;) {
        ssize_t n = read(STDIN_FILENO, input.data(), input.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        print(pc, replay, input.data(), static_cast<size_t>(n));
        if (printed.size() >= BLOCK_BYTES && !drain(printed)) return false;
    }
    quillix::flush_command();
    return drain(printed);
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<emulated::PcState> state(new emulated::PcState);
    emulated::InProcessHost host;
    emulated::EmulatedPc pc(state.get(), &host);
    emulated::ProgramEnded installed = emulated::run_in_process(pc, host::quillix_image(), command_tail(argc, argv));
    std::fwrite(state->console, 1, state->console_length, stderr);
    if (installed.how != emulated::RunState::Resident) {
        std::fprintf(stderr, "quillix: the filter did not stay resident (%s)\n", state->crash_reason);
        return 1;
    }
    try {
        if (filter_stream(pc)) return 0;
    } catch (const emulated::ProgramEnded&) {
        std::fprintf(stderr, "quillix: the emulated PC stopped: %s\n", state->crash_reason);
        return 1;
    }
    std::fprintf(stderr, "quillix: %s\n", std::strerror(errno));
    return 1;
}
