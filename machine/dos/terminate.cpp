// The program's own terminate address (PSP offset 0Ah), which DOS goes to
// after every end of the program; the entry is terminate_entry.S.
#include <cstdint>

#include "machine/dos.h"
#include "machine/dos/interrupt.h"
#include "machine/dos/program_frame.h"

extern "C" {
extern char terminate_entry[];
extern char terminate_routine[];
extern char terminate_previous[];
extern char terminate_data_segment[];
extern char terminate_stack_top[];
}

namespace machine {

namespace {

constexpr uint16_t PSP_TERMINATE_OFFSET = 0x0A;
constexpr uint16_t PSP_TERMINATE_SEGMENT = 0x0C;

uint16_t code_segment() {
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// A variable of the entry, in the code segment.
FarPtr in_code(const char* symbol, uint16_t plus = 0) {
    return {static_cast<uint16_t>(reinterpret_cast<uintptr_t>(symbol) + plus), code_segment()};
}

}  // namespace

void set_terminate_routine(TerminateRoutine routine) {
    auto target = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
    dos::far_write_word(in_code(terminate_routine), static_cast<uint16_t>(target));
    dos::far_write_word(in_code(terminate_routine, 2), static_cast<uint16_t>(target >> 16));
    ProgramFrame frame = dos::loaded_frame;
    FarPtr old_offset{PSP_TERMINATE_OFFSET, frame.psp_segment};
    FarPtr old_segment{PSP_TERMINATE_SEGMENT, frame.psp_segment};
    dos::far_write_word(in_code(terminate_previous), dos::far_read_word(old_offset));
    dos::far_write_word(in_code(terminate_previous, 2), dos::far_read_word(old_segment));
    dos::far_write_word(in_code(terminate_data_segment), frame.data_segment);
    dos::far_write_word(in_code(terminate_stack_top), frame.command_tail);
    // DOS reads the address only when the program ends, which happens inside
    // a DOS call: no end can come between these two writes.
    dos::far_write_word(old_segment, code_segment());
    dos::far_write_word(old_offset, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(terminate_entry)));
}

}  // namespace machine
