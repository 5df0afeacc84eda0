// quillix on Linux: the printer filter as a pipeline.
//
//     quillix [-i XY] [FILE...] > printer-bytes
//
// The installer runs on an emulated PC in this process with the identifiers
// as its command tail, its console (banner and messages) going to standard
// error when that is a terminal. Then every byte of the files in turn (or of
// standard input, "-") is printed on printer 0 through interrupt 17h, as one
// stream, and what reaches the printer goes to standard output, in large
// blocks. At the end of the input a command still being collected is printed
// as typed: the resident filter would hold it until more characters came,
// which never happens once the stream has ended.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/pipeline/command_replay.h"
#include "host/images.h"
#include "machine/emulated/pc.h"
#include "quillix/filter.h"
#include "runtime/version.h"

namespace {

// Input is read, and printed bytes written, in blocks of this size: large
// enough that the calls cost little beside the filtering, small enough that
// the process holds little more than the programs of a pipeline beside it.
constexpr size_t BLOCK_BYTES = 1 << 16;
constexpr uint16_t PRINTER = 0;

const char USAGE[] =
    "Usage: quillix [-i XY] [FILE...]\n"
    "Prints the files in turn (standard input when none is given or for \"-\")\n"
    "through the QUILL SHAPER printer filter and writes the printer's bytes on\n"
    "standard output. Commands stand between the identifiers X and Y, [ and ]\n"
    "unless others are given; one character opens and closes commands alike.\n"
    "\n"
    "  -i XY, --identifiers=XY  the identifiers (one or two characters)\n"
    "  XY                       the same, as a first argument of exactly two\n"
    "                           characters that names no file\n"
    "  --help                   this text\n"
    "  --version                the version\n";

const char STANDARD_INPUT[] = "-";

// What the command line asks for.
struct Command {
    bool help = false;
    bool version = false;
    std::string identifiers;         // empty: the filter's own
    std::vector<std::string> files;  // in turn; "-" is standard input
    std::string problem;             // why the command line is refused, or empty
};

bool names_file(const std::string& word) { return access(word.c_str(), F_OK) == 0; }

std::string identifiers_problem(const std::string& identifiers) {
    if (identifiers.empty() || identifiers.size() > 2) return "identifiers are one or two characters: " + identifiers;
    if (identifiers.find_first_of(" \t\r\n") != std::string::npos) return "an identifier cannot be a blank";
    return "";
}

Command refused(const std::string& problem) {
    Command command;
    command.problem = problem;
    return command;
}

Command read_command(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    Command command;
    if (words.size() == 1 && words[0] == "--help") command.help = true;
    if (words.size() == 1 && words[0] == "--version") command.version = true;
    if (command.help || command.version) return command;
    bool options = true, given = false;
    for (size_t i = 0; i < words.size(); i++) {
        const std::string& word = words[i];
        if (options && word == "--") {
            options = false;
        } else if (options && (word == "-i" || word == "--identifiers")) {
            if (i + 1 == words.size()) return refused(word + " needs the identifiers");
            command.identifiers = words[++i];
            given = true;
        } else if (options && word.rfind("--identifiers=", 0) == 0) {
            command.identifiers = word.substr(14);
            given = true;
        } else if (options && word.size() > 2 && word.rfind("-i", 0) == 0) {
            command.identifiers = word.substr(2);
            given = true;
        } else if (options && word.size() > 1 && word[0] == '-') {
            return refused("unknown option " + word + " (quillix --help tells what quillix takes)");
        } else if (!given && command.files.empty() && word.size() == 2 && !names_file(word)) {
            command.identifiers = word;
            given = true;
        } else {
            command.files.push_back(word);
        }
    }
    if (given) command.problem = identifiers_problem(command.identifiers);
    if (command.files.empty()) command.files.push_back(STANDARD_INPUT);
    return command;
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
// straight to the filter this process installed, what the filter did before
// is replayed (host/pipeline/command_replay.h), which prints the same bytes faster.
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

// Where a stream stopped.
enum class Fault { None, Input, Output };

// Prints what the file holds on the printer, up to its end or a fault.
Fault filter_stream(emulated::EmulatedPc& pc, host::CommandReplay& replay, int fd) {
    std::string& printed = pc.printer_output(PRINTER);
    printed.reserve(2 * BLOCK_BYTES);
    // Not cleared: read() fills what is used, and a page untouched costs nothing.
    std::unique_ptr<uint8_t[]> input(new uint8_t[BLOCK_BYTES]);
    for (;;) {
        ssize_t n = read(fd, input.get(), BLOCK_BYTES);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fault::Input;
        if (n == 0) return Fault::None;
        print(pc, replay, input.get(), static_cast<size_t>(n));
        if (printed.size() >= BLOCK_BYTES && !drain(printed)) return Fault::Output;
    }
}

// Prints the files in turn as one stream. A file that cannot be read is
// named and passed over; a failed output ends the run. True when all went
// well.
bool filter_files(emulated::EmulatedPc& pc, const std::vector<std::string>& files) {
    bool all_read = true;
    host::CommandReplay replay;
    for (const std::string& name : files) {
        bool standard = name == STANDARD_INPUT;
        int fd = standard ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
        Fault fault = fd < 0 ? Fault::Input : filter_stream(pc, replay, fd);
        int error = errno;
        if (!standard && fd >= 0) close(fd);
        if (fault == Fault::Output) {
            std::fprintf(stderr, "quillix: standard output: %s\n", std::strerror(error));
            return false;
        }
        if (fault == Fault::Input) {
            std::fprintf(stderr, "quillix: %s: %s\n", standard ? "standard input" : name.c_str(), std::strerror(error));
            all_read = false;
        }
    }
    quillix::flush_command();
    if (drain(pc.printer_output(PRINTER))) return all_read;
    std::fprintf(stderr, "quillix: standard output: %s\n", std::strerror(errno));
    return false;
}

// The installer's console: its banner and messages, for a person to read.
void show_console(const emulated::PcState& state, FILE* to) {
    std::fwrite(state.console, 1, state.console_length, to);
    std::fflush(to);
}

}  // namespace

int main(int argc, char** argv) {
    Command command = read_command(argc, argv);
    if (command.help || command.version) {
        if (command.help) std::fputs(USAGE, stdout);
        if (command.version) std::printf("quillix %s\n", runtime::VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!command.problem.empty()) {
        std::fprintf(stderr, "quillix: %s\n", command.problem.c_str());
        return 2;
    }
    // The state's megabyte comes zeroed from the system, page by page as the
    // filter touches it: the few pages it uses are all it costs.
    emulated::PcState* state = emulated::zeroed_state();
    emulated::InProcessHost host;
    emulated::EmulatedPc pc(state, &host, true);
    std::string tail = command.identifiers.empty() ? "" : " " + command.identifiers;
    emulated::ProgramEnded installed = emulated::run_in_process(pc, host::quillix_image(), tail);
    if (installed.how == emulated::RunState::Terminated && state->exit_status == 0) {
        show_console(*state, stdout);  // DOS's "/?": the installer's usage, and nothing filtered
        return 0;
    }
    if (isatty(STDERR_FILENO)) show_console(*state, stderr);
    if (installed.how != emulated::RunState::Resident) {
        std::fprintf(stderr, "quillix: the filter did not stay resident (%s)\n", state->crash_reason);
        return 1;
    }
    try {
        return filter_files(pc, command.files) ? 0 : 1;
    } catch (const emulated::ProgramEnded&) {
        std::fprintf(stderr, "quillix: the emulated PC stopped: %s\n", state->crash_reason);
        return 1;
    }
}
