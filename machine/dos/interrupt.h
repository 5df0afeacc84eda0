// What every service of the real PC's machine layer is made of: software
// interrupts with a register block, and reads and writes of far memory.
//
// The compiler assumes DS = ES = SS and a clear direction flag everywhere, so
// nothing here leaves a segment register changed. These wrappers carry no
// stack check: kz's stack check calls them.
#pragma once
#include <cstdint>

#include "machine/types.h"

namespace machine::dos {

// The general registers a BIOS or DOS service reads and returns.
struct Registers {
    uint16_t ax = 0;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
    uint16_t si = 0;
    uint16_t di = 0;
};

inline uint8_t high(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint8_t low(uint16_t word) { return static_cast<uint8_t>(word); }
inline uint16_t word_of(uint8_t high_byte, uint8_t low_byte) {
    return static_cast<uint16_t>(high_byte << 8 | low_byte);
}

// Interrupt N with the registers, which come back as the service left them.
// BP is saved around the call, since some video BIOSes lose it while they
// scroll.
template <uint8_t N>
[[gnu::always_inline]] inline void call_interrupt(Registers& r) {
    asm volatile("pushw %%bp\n\tint %[n]\n\tpopw %%bp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di)
                 : [n] "i"(N)
                 : "cc", "memory");
}

// Interrupt N as call_interrupt, for a service that reports its failure in
// the carry flag: true when the flag came back set.
template <uint8_t N>
[[gnu::always_inline]] inline bool call_interrupt_failed(Registers& r) {
    uint8_t carry;
    asm volatile("pushw %%bp\n\tint %[n]\n\tpopw %%bp\n\tsetc %[carry]"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di), [carry] "=m"(carry)
                 : [n] "i"(N)
                 : "cc", "memory");
    return carry != 0;
}

// The offset of a pointer in the data segment, as DS:DX services want it.
inline uint16_t offset_of(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// The paragraph of the program's data segment.
inline uint16_t data_segment() {
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

// One byte and one word of far memory.
uint8_t far_read_byte(FarPtr address);
uint16_t far_read_word(FarPtr address);
void far_write_word(FarPtr address, uint16_t value);
// Copies bytes between any two far addresses, low byte first.
void far_move(FarPtr destination, FarPtr source, uint16_t bytes);

// The segment of DOS's first memory control block: function 52h gives the
// list of lists in ES:BX, with that segment in the word before it.
uint16_t first_memory_block();

// The far address of a byte of the data segment.
inline FarPtr far_address_of(const void* pointer) { return {offset_of(pointer), data_segment()}; }

}  // namespace machine::dos
