// The resident part of a program on the real PC (quillix.ld places it):
// its bounds come from the linker, its interrupt 17h entry is
// resident_entry.S, and the stay-resident exit is a far jump.
#include "machine/resident.h"

#include "machine/dos/interrupt.h"
#include "machine/memory.h"

extern "C" {
extern char __resident_start[];
extern char __resident_image_end[];
extern char __resident_load[];
extern char __resident_end[];
extern char resident_printer_entry[];
extern machine::PrinterHandler resident_printer_handler;
extern machine::FarPtr resident_previous_handler;
extern uint16_t resident_interrupted_ss;
}

namespace machine {

ResidentLayout resident_layout() {
    return {dos::offset_of(__resident_start), dos::offset_of(resident_printer_entry), dos::offset_of(__resident_end)};
}

// The image lies above its place (quillix.ld), so a move upward through the
// bytes never overwrites one it has still to read.
void place_resident_part() {
    const char* from = __resident_load;
    char* to = __resident_start;
    uint16_t bytes = static_cast<uint16_t>(__resident_image_end - __resident_start);
    asm volatile("rep movsb" : "+S"(from), "+D"(to), "+c"(bytes) : : "memory");
}

// Function 49h frees the block at ES.
void release_environment() {
    constexpr uint16_t ENVIRONMENT_WORD = 0x2C;
    FarPtr word{ENVIRONMENT_WORD, program_frame().psp_segment};
    uint16_t environment = dos::far_read_word(word);
    if (environment == 0) return;
    uint16_t ax = 0x4900;
    asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es"
                 : "+a"(ax)
                 : "b"(environment)
                 : "cc", "memory");
    dos::far_write_word(word, 0);
}

// Each memory control block: its type ('M', or 'Z' for the last) at 0, the
// owner's prefix at 1, its paragraphs at 3; a program's own block is the
// one its prefix begins, just after the control block.
uint16_t next_program(uint16_t after) {
    constexpr uint8_t MIDDLE = 'M';
    constexpr uint8_t LAST = 'Z';
    uint16_t block = after == 0 ? dos::first_memory_block() : static_cast<uint16_t>(after - 1);
    for (bool passed = after == 0;; passed = true) {
        uint8_t type = dos::far_read_byte({0, block});
        if (type != MIDDLE && type != LAST) return 0;
        uint16_t owner = dos::far_read_word({1, block});
        if (passed && owner == block + 1) return owner;
        uint16_t next = static_cast<uint16_t>(block + dos::far_read_word({3, block}) + 1);
        if (type == LAST || next <= block) return 0;
        block = next;
    }
}

FarPtr printer_handler_entry(PrinterHandler handler, FarPtr previous) {
    resident_printer_handler = handler;
    resident_previous_handler = previous;
    resident_interrupted_ss = 0;
    ResidentLayout layout = resident_layout();
    return {static_cast<uint16_t>(layout.entry - layout.start),
            static_cast<uint16_t>(dos::data_segment() + layout.start / 16)};
}

void far_jump(FarPtr target, uint16_t dx) {
    asm volatile("pushw %w0\n\tpushw %w1\n\tlretw" : : "r"(target.segment), "r"(target.offset), "d"(dx));
    __builtin_unreachable();
}

}  // namespace machine
