// Far memory for the real PC: the segment goes into ES (or DS for the source
// of a move) just for the one instruction, and comes back at once.
#include "machine/dos/interrupt.h"

namespace machine::dos {

uint8_t far_read_byte(FarPtr address) {
    uint8_t value;
    asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tmovb %%es:(%%bx), %0\n\tpopw %%es"
                 : "=q"(value)
                 : "r"(address.segment), "b"(address.offset)
                 : "memory");
    return value;
}

uint16_t far_read_word(FarPtr address) {
    uint16_t value;
    asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tmovw %%es:(%%bx), %0\n\tpopw %%es"
                 : "=r"(value)
                 : "r"(address.segment), "b"(address.offset)
                 : "memory");
    return value;
}

void far_write_word(FarPtr address, uint16_t value) {
    asm volatile("pushw %%es\n\tmovw %w0, %%es\n\tmovw %w1, %%es:(%%bx)\n\tpopw %%es"
                 :
                 : "r"(address.segment), "r"(value), "b"(address.offset)
                 : "memory");
}

void far_move(FarPtr destination, FarPtr source, uint16_t bytes) {
    uint16_t to = destination.offset;
    uint16_t from = source.offset;
    asm volatile(
        "pushw %%ds\n\tpushw %%es\n\t"
        "movw %w3, %%es\n\tmovw %w4, %%ds\n\t"
        "rep movsb\n\t"
        "popw %%es\n\tpopw %%ds"
        : "+D"(to), "+S"(from), "+c"(bytes)
        : "a"(destination.segment), "d"(source.segment)
        : "memory");
}

}  // namespace machine::dos
