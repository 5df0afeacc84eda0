// The machine services of the real PC that are single instructions or plain
// casts, compiled inline wherever they are used. Every source of the DOS
// build includes this first (dos.mk); machine/ports.h, machine/memory.h and
// machine/resident.h then only declare the same functions again.
//
// Inline they serve code that may call nothing outside itself: a placed
// interrupt handler (machine/interrupt_handler.h) runs from a copy, and
// quillix's resident part must not reach into the installer, which DOS takes
// back. kz's function instrumentation would put a call of the stack check
// into every inlined copy, so they carry none.
#pragma once
#include <cstdint>

namespace machine {

[[gnu::always_inline, gnu::no_instrument_function]] inline uint8_t port_in(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port) : "memory");
    return value;
}

[[gnu::always_inline, gnu::no_instrument_function]] inline void port_out(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port) : "memory");
}

[[gnu::always_inline, gnu::no_instrument_function]] inline void interrupts_off() {
    asm volatile("cli" : : : "memory");
}

[[gnu::always_inline, gnu::no_instrument_function]] inline void interrupts_on() {
    asm volatile("sti" : : : "memory");
}

// A near pointer is the offset itself: the data segment starts at address 0.
[[gnu::always_inline, gnu::no_instrument_function]] inline void* near_pointer(uint16_t offset) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(offset));
}

[[gnu::always_inline, gnu::no_instrument_function]] inline uint16_t near_offset(const void* pointer) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// The resident part starts at a fixed address of quillix's link (quillix.ld).
extern "C" char __resident_start[];

[[gnu::always_inline, gnu::no_instrument_function]] inline void* resident_part() { return __resident_start; }

// REPNE SCASB over ES:DI, which is the data segment as the compiler keeps
// it; DI stops one past the byte found. Inline, since the viewer's count
// and search run it for every line.
[[gnu::always_inline, gnu::no_instrument_function]] inline uint16_t find_byte(const void* p, uint8_t value, uint16_t n) {
    if (n == 0) return 0;
    uint16_t di = near_offset(p);
    uint16_t cx = n;
    uint8_t found;
    asm volatile("repne scasb\n\tsete %2" : "+D"(di), "+c"(cx), "=q"(found) : "a"(value) : "cc", "memory");
    return found != 0 ? static_cast<uint16_t>(n - cx - 1) : n;
}

// The real PC shows the program on its own screen, in its own character
// set: the text view never reads UTF-8 there, and the code that would is
// left out of the program.
[[gnu::always_inline, gnu::no_instrument_function]] inline bool shown_in_terminal() { return false; }

[[gnu::always_inline, gnu::no_instrument_function]] inline int16_t terminal_character_byte(uint32_t) { return -1; }

[[gnu::always_inline, gnu::no_instrument_function]] inline uint16_t terminal_character_cells(uint32_t) { return 1; }

[[gnu::always_inline, gnu::no_instrument_function]] inline void video_show_character(uint32_t) {}

}  // namespace machine
