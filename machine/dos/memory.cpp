// The program's data segment on the real PC: the stack pointer is the real
// SP. Near pointers are plain 16-bit offsets (machine/dos/inline.h).
#include "machine/dos/interrupt.h"
#include "machine/dos/program_frame.h"
#include "machine/memory.h"

namespace machine {

ProgramFrame program_frame() { return dos::loaded_frame; }

uint16_t stack_pointer() {
    uint16_t sp;
    asm volatile("movw %%sp, %0" : "=r"(sp));
    return sp;
}

// The largest frame a routine of kz reserves below its entry, with its
// saved registers. tools/dos/patch-entry-checks reads it from KZ.ELF as the
// absolute symbol __frame_allowance and stops the build where a checked
// routine's prologue reserves more.
#define KZ_FRAME_ALLOWANCE 320
constexpr uint16_t FRAME_ALLOWANCE = KZ_FRAME_ALLOWANCE;
#define KZ_STRINGIFY(x) #x
#define KZ_SYMBOL_VALUE(x) KZ_STRINGIFY(x)
asm(".globl __frame_allowance\n\t.set __frame_allowance, " KZ_SYMBOL_VALUE(KZ_FRAME_ALLOWANCE));

// SP is read here as stack_pointer() reads it, one call below the caller.
// Here the check at a routine's entry comes before the routine has reserved
// its frame (machine/dos/entry_hook.S), where the host's instrumentation
// calls it after: the frame to come is counted as taken.
bool stack_reached(uint16_t limit) {
    uint16_t sp;
    asm volatile("movw %%sp, %0" : "=r"(sp));
    return sp <= limit + FRAME_ALLOWANCE;
}

void far_copy_in(void* destination, FarPtr source, uint16_t bytes) {
    dos::far_move(dos::far_address_of(destination), source, bytes);
}

void far_copy_out(FarPtr destination, const void* source, uint16_t bytes) {
    dos::far_move(destination, dos::far_address_of(source), bytes);
}

uint16_t dos::first_memory_block() {
    uint16_t segment, offset;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w1\n\tpopw %%es"
                 : "=b"(offset), "=r"(segment)
                 : "a"(0x5200)
                 : "cc", "memory");
    return dos::far_read_word({static_cast<uint16_t>(offset - 2), segment});
}

}  // namespace machine
