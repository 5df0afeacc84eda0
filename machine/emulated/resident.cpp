// The resident part of a program on the emulated PC, and the far jump of
// the stay-resident exit.
#include <cstdio>
#include <cstring>

#include "machine/resident.h"
#include "machine/memory.h"
#include "machine/emulated/dos_trace.h"
#include "machine/emulated/pc.h"

namespace machine {

ResidentLayout resident_layout() { return emulated::current_pc().image().resident; }

// Every routine of a resident filter asks for it, character by character:
// one call that reads the two numbers it needs.
void* resident_part() {
    auto& pc = emulated::current_pc();
    return pc.linear(pc.state().frame.data_segment * 16u + pc.image().resident.start);
}

// The loader leaves the resident part's initial data out of the segment, as
// DOS loads it at the end of the prefix; here it goes into its place.
void place_resident_part() {
    auto& pc = emulated::current_pc();
    const emulated::ProgramImage& image = pc.image();
    if (image.resident_data == nullptr) return;
    std::memcpy(pc.at({image.resident.start, pc.state().frame.data_segment}), image.resident_data,
                image.resident_data_bytes);
}

// The emulated PC keeps no chain of memory blocks: the environment is given
// back by clearing the prefix's word, which every reader of it goes by.
void release_environment() {
    auto& pc = emulated::current_pc();
    if (emulated::dos_tracing()) emulated::dos_call_begin(0x21, 0x49, "release_environment");
    uint8_t* word = pc.at({emulated::PSP_ENVIRONMENT, pc.state().frame.psp_segment});
    word[0] = 0;
    word[1] = 0;
    if (emulated::dos_tracing()) emulated::dos_call_end("done");
}

uint16_t next_program(uint16_t) { return 0; }

// The entry's far address is what the real PC's linker gives: the entry's
// offset counted from the resident part's start, in the segment where that
// part begins.
// Nothing interrupts a request here, so none comes while one runs.
FarPtr printer_handler_entry(PrinterHandler handler, FarPtr) {
    auto& pc = emulated::current_pc();
    ResidentLayout layout = resident_layout();
    uint16_t data_segment = pc.state().frame.data_segment;
    FarPtr entry{static_cast<uint16_t>(layout.entry - layout.start),
                 static_cast<uint16_t>(data_segment + layout.start / 16)};
    pc.install_printer_entry(entry, emulated::PrinterEntry{handler, data_segment});
    return entry;
}

// Only the two instructions DOS puts at the start of the program segment
// prefix are code here: INT 20h ends the program, INT 27h keeps DX bytes
// from the prefix's start.
void far_jump(FarPtr target, uint16_t dx) {
    constexpr uint8_t INT = 0xCD;
    auto& pc = emulated::current_pc();
    const uint8_t* code = pc.at(target);
    bool at_prefix = target.offset == 0 && target.segment == pc.state().frame.psp_segment;
    if (at_prefix && code[0] == INT && code[1] == 0x20) {
        if (emulated::dos_tracing()) emulated::dos_call_begin(0x20, 0, "terminate");
        pc.end(emulated::RunState::Terminated, 0);
    }
    if (at_prefix && code[0] == INT && code[1] == 0x27) {
        if (emulated::dos_tracing()) emulated::dos_call_begin(0x27, 0, "keep_resident", "bytes=%u", dx);
        pc.end_resident(static_cast<uint16_t>((dx + 15u) / 16u));
    }
    char reason[64];
    std::snprintf(reason, sizeof reason, "jump to %04X:%04X, where no code is", target.segment,
                  target.offset);
    pc.crash(reason);
}

}  // namespace machine
