// Fuzz target: random identifiers and random streams through the printer
// filter. Every byte printed on printer 0 must be accounted for: passed on
// as it is, kept as part of a command, or at the command's end either
// printed as typed or replaced by codes and (mode X) one blank per
// character. Requests for printer 1 and status requests in between must
// pass through without touching the command. The same stream given to the
// pipeline's fast path, filter_text, must print the same bytes; given twice
// to the pipeline's replay of commands and twice to filter_text, it must
// print the same bytes and leave the same block.
//
// Input: byte 0 chooses the tail (no tail, blanks only, one or two
// identifiers from bytes 1 and 2); then one byte per request on printer 0,
// except that FEh makes the next byte a side request: even, printed on
// printer 1; odd, a status request for printer 0. Bytes below C0h stand for
// characters of the command language, so that long and valid commands come
// up often; the others are printed as they are.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/pipeline/command_replay.h"
#include "host/images.h"
#include "machine/emulated/pc.h"
#include "quillix/filter.h"

namespace {

constexpr uint8_t SIDE_REQUEST = 0xFE;
constexpr uint8_t READY = 0x90;
constexpr uint8_t LITERAL_BYTES = 0xC0;
const char ALPHABET[] =
    "[[[[]]]]]]{}!xyPLTVBSNCWEDIOQRXYplcwe0123456789012,,,     '\"PLTVBSNCWEDplcwe01,,   za\r";

uint8_t character_for(uint8_t b) {
    return b >= LITERAL_BYTES ? b : static_cast<uint8_t>(ALPHABET[b % (sizeof ALPHABET - 1)]);
}

[[noreturn]] void fail(const char* what, size_t at) {
    std::fprintf(stderr, "quillix fuzz: %s at request %zu\n", what, at);
    std::abort();
}

// The PCs' states, kept from run to run: a fresh one each time would cost
// more than the run.
emulated::PcState states[3];

struct FilterPc {
    emulated::InProcessHost host;
    emulated::EmulatedPc pc;

    FilterPc(const std::string& tail, int which) : pc(&states[which], &host) {
        if (emulated::run_in_process(pc, host::quillix_image(), tail).how != emulated::RunState::Resident) {
            fail("the installer did not stay resident", 0);
        }
    }

    quillix::FilterBlock block() {
        quillix::FilterBlock b;
        std::memcpy(&b, pc.at({0, pc.vector(0x17).segment}), sizeof b);
        return b;
    }

    uint8_t request(uint8_t function, uint8_t character, uint16_t printer) {
        emulated::Registers regs;
        regs.ax = static_cast<uint16_t>(function << 8 | character);
        regs.dx = printer;
        pc.call_interrupt(0x17, regs);
        return regs.ah();
    }
};

std::string tail_from(const uint8_t* data, size_t size) {
    uint8_t choice = size > 0 ? data[0] % 4 : 0;
    std::string tail;
    if (choice == 1) tail = "   ";
    for (uint8_t i = 1; i < choice && i < size; i++) {
        // A carriage return would end the tail early, and blanks are skipped:
        // both leave fewer identifiers, which is fine to fuzz too.
        tail += ' ';
        tail += static_cast<char>(character_for(data[i]));
    }
    return tail;
}

// Checks the end of a command: printed as typed, or replaced.
void check_command_end(const std::string& command, const std::string& printed, const quillix::FilterBlock& b,
                       size_t at) {
    if (printed == command) return;
    if (static_cast<uint8_t>(command.back()) != b.close_id || b.literal_mode != 0) {
        fail("a command neither printed as typed nor closed", at);
    }
    if (command.size() > 127) fail("a replaced command longer than 127 characters", at);
    size_t padding = b.pad_mode == 0 ? command.size() : 0;
    if (printed.size() < padding || printed.size() - padding > 128) fail("codes of a wrong length", at);
    if (printed.compare(printed.size() - padding, padding, std::string(padding, ' ')) != 0) {
        fail("padding that is not one blank per character", at);
    }
}

void check_request(FilterPc& f, uint8_t c, std::string& command, std::string& stream, std::string& all_printed,
                   size_t at) {
    bool before = (f.block().in_command & quillix::IN_COMMAND) != 0;
    uint8_t status = f.request(0, c, 0);
    std::string printed;
    printed.swap(f.pc.printer_output(0));
    all_printed += printed;
    quillix::FilterBlock b = f.block();
    bool after = (b.in_command & quillix::IN_COMMAND) != 0;
    stream += static_cast<char>(c);
    if (before || after) command += static_cast<char>(c);
    if (!before && !after && (printed != std::string(1, static_cast<char>(c)) || status != READY)) {
        fail("a character outside commands not passed on", at);
    }
    if (!before && after && (c != b.open_id || command.size() != 1)) fail("a command opened wrongly", at);
    if (after && (!printed.empty() || status != quillix::STATUS_COLLECTED)) fail("a kept character printed", at);
    if (before && !after) {
        check_command_end(command, printed, b, at);
        if (status != (printed.empty() ? quillix::STATUS_COLLECTED : READY)) fail("a wrong status", at);
        command.clear();
    }
}

void check_side_request(FilterPc& f, uint8_t n, size_t at) {
    quillix::FilterBlock before = f.block();
    uint8_t status = n % 2 == 0 ? f.request(0, n, 1) : f.request(2, n, 0);
    if (status != READY || !f.pc.printer_output(0).empty()) fail("a side request not passed through", at);
    if (n % 2 == 0 && f.pc.printer_output(1) != std::string(1, static_cast<char>(n))) {
        fail("a character for printer 1 lost", at);
    }
    f.pc.printer_output(1).clear();
    quillix::FilterBlock after = f.block();
    after.status = before.status;  // the status of the last request is all it may change
    if (std::memcmp(&before, &after, sizeof before) != 0) fail("a side request touched the command", at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string tail = tail_from(data, size);
    size_t start = size < 3 ? size : 3;
    std::string stream, command, all_printed;
    {
        FilterPc f(tail, 0);
        for (size_t i = start; i < size; i++) {
            if (data[i] == SIDE_REQUEST && i + 1 < size) {
                i++;
                check_side_request(f, data[i], i);
            } else {
                check_request(f, character_for(data[i]), command, stream, all_printed, i);
            }
        }
        // flush_command acts on the current PC, which is this one.
        quillix::flush_command();
        if (f.pc.printer_output(0) != command) fail("the open command not printed as typed at the end", size);
    }
    // The fast path, on a PC of its own, in runs cut where the data says.
    FilterPc fast(tail, 1);
    size_t run = 1 + (size > 0 ? data[size - 1] % 64 : 0);
    for (size_t done = 0; done < stream.size(); done += run) {
        size_t n = stream.size() - done < run ? stream.size() - done : run;
        quillix::filter_text(reinterpret_cast<const uint8_t*>(stream.data()) + done, static_cast<uint16_t>(n));
    }
    if (fast.pc.printer_output(0) != all_printed) fail("filter_text printed other bytes", size);
    // Once more through filter_text, and twice through the replay, which
    // takes the commands of the first time again.
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    for (size_t done = 0; done < stream.size(); done += run) {
        quillix::filter_text(bytes + done, static_cast<uint16_t>(std::min(run, stream.size() - done)));
    }
    quillix::FilterBlock fast_block = fast.block();
    FilterPc replayed(tail, 2);
    host::CommandReplay replay;
    for (int pass = 0; pass < 2; pass++) {
        for (size_t done = 0; done < stream.size(); done += run) {
            replay.print(replayed.pc, bytes + done, std::min(run, stream.size() - done), 0);
        }
    }
    if (replayed.pc.printer_output(0) != fast.pc.printer_output(0)) fail("the replay printed other bytes", size);
    quillix::FilterBlock replayed_block = replayed.block();
    if (std::memcmp(&replayed_block, &fast_block, sizeof fast_block) != 0) fail("the replay left another block", size);
    return 0;
}
